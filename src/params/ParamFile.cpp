#include "params/ParamFile.h"

#include "link/Frame.h"
#include "link/Status.h"
#include "params/Packet.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace dazov {

// Writes beside the target and renames, so a failed save never leaves half a file where a
// good one stood.
static bool WriteWordsAtomically(const char *path, const uint32_t (&words)[PNUM])
{
    char temporary[MAX_PATHNAME_LEN + 16];
    std::snprintf(temporary, sizeof temporary, "%s.tmp%ld", path, long(getpid()));
    FILE *file = std::fopen(temporary, "w");
    if (!file)
        return false;
    bool ok = true;
    for (uint32_t word : words)
        ok = ok && std::fprintf(file, "%5u\n", unsigned(word)) > 0;
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary, path) == 0)
        return true;
    std::remove(temporary);
    return false;
}

void SendParaToFile()
{
    GetPanelValues();
    CopyVarsToPP();
    uint32_t words[PNUM];
    for (int i = 0; i < PNUM; ++i)
        words[i] = pp[i];
    if (!WriteWordsAtomically(file_name, words)) {
        SetSzStatus("Parameter file could not be written!");
        ShowSzStatus();
    }
}

enum class FileRead { Ok, Unreadable, TooShort, NotANumber };

// Sixteen unsigned decimal numbers separated by any white space; only their low 16 bits
// count. Anything else leaves the set alone.
static FileRead ReadWords(const char *path, uint16_t (&words)[PNUM])
{
    FILE *file = std::fopen(path, "r");
    if (!file)
        return FileRead::Unreadable;
    FileRead result = FileRead::Ok;
    char token[32];
    for (int i = 0; i < PNUM && result == FileRead::Ok; ++i) {
        if (std::fscanf(file, "%31s", token) != 1) {
            result = std::ferror(file) ? FileRead::Unreadable : FileRead::TooShort;
            break;
        }
        char *end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(token, &end, 10);
        if (!std::isdigit(static_cast<unsigned char>(token[0])) || *end != '\0' || errno != 0)
            result = FileRead::NotANumber;
        words[i] = uint16_t(value & 0xFFFF);
    }
    std::fclose(file);
    return result;
}

void ReadParaFromFile()
{
    if (FileSelectPopup(proj_dir, "VTRLpara.dat", "*.dat", "VANTREL-Parameter-File",
                        VAL_LOAD_BUTTON, 0, 1, 1, 1, file_name) <= 0)
        return;
    uint16_t words[PNUM];
    switch (ReadWords(file_name, words)) {
    case FileRead::Ok:
        for (int i = 0; i < PNUM; ++i)
            pp[i] = words[i];
        CopyPPtoVars();
        return;
    case FileRead::Unreadable:
        SetSzStatus("Parameter file could not be read!");
        return;
    case FileRead::TooShort:
        SetSzStatus("Parameter file holds fewer than 16 values!");
        return;
    case FileRead::NotANumber:
        SetSzStatus("Parameter file holds a value that is no number!");
        return;
    }
}

} // namespace dazov
