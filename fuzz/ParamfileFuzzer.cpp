// The parameter-file reader: the input is a parameter file, loaded with Get from file as
// the user loads one, then saved again with Send to file. The reader agrees with a plain
// reading of the format (sixteen unsigned decimal numbers separated by white space, each cut
// to 16 bits), a load shows its failure text or takes the words as a Get takes them, and
// saving what was loaded writes those words back.

#include "support/FuzzProgram.h"

#include "link/Frame.h"
#include "link/Identification.h"
#include "link/Status.h"
#include "params/Packet.h"
#include "params/Panels.h"
#include "params/ParamFile.h"
#include "params/ParameterLimits.h"
#include "params/Transfer.h"
#include "params/WordFile.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace dazov;
using namespace fuzzing;

namespace {

std::string loadPath;
std::string savePath;
const std::string *chosenPath = &loadPath;

int ChooseScriptedFile(const char *, const char *, const char *, const char *, int, char *pathOut)
{
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", chosenPath->c_str());
    return VAL_EXISTING_FILE_SELECTED;
}

bool IsSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

WordFileRead ReadReference(const uint8_t *data, std::size_t size, uint16_t (&words)[PNUM])
{
    std::size_t at = 0;
    for (int i = 0; i < PNUM; ++i) {
        while (at < size && IsSpace(data[at]))
            ++at;
        if (at == size)
            return WordFileRead::TooShort;
        unsigned long long value = 0;
        for (; at < size && !IsSpace(data[at]); ++at) {
            const unsigned digit = data[at] - unsigned('0');
            if (digit > 9 || __builtin_mul_overflow(value, 10ULL, &value) ||
                __builtin_add_overflow(value, digit, &value)) {
                return WordFileRead::NotANumber;
            }
        }
        words[i] = uint16_t(value);
    }
    return WordFileRead::Ok;
}

const char *FailureText(WordFileRead result)
{
    switch (result) {
    case WordFileRead::TooShort:
        return "Parameter file holds fewer than 16 values!";
    case WordFileRead::NotANumber:
        return "Parameter file holds a value that is no number!";
    default:
        return nullptr;
    }
}

std::string Describe(const uint16_t (&words)[PNUM])
{
    std::string text;
    for (uint16_t word : words)
        text += std::to_string(word) + ' ';
    return text;
}

void WriteFile(const std::string &path, const uint8_t *data, std::size_t size)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    Require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "cannot write %s", path.c_str());
}

void RemoveFiles()
{
    std::remove(loadPath.c_str());
    std::remove(savePath.c_str());
    rmdir(loadPath.substr(0, loadPath.rfind('/')).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartProgram();
    // Saving syncs the file: memory is faster to sync than a disk.
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder += "/vantrel-fuzz-XXXXXX";
    Require(mkdtemp(folder.data()) != nullptr, "no folder for the parameter files");
    loadPath = folder + "/loaded.dat";
    savePath = folder + "/saved.dat";
    std::atexit(RemoveFiles);
    SetFileSelectFunction(ChooseScriptedFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    RestoreStartValues();
    uint16_t before[PNUM];
    CopyVarsToWords(before);
    WriteFile(loadPath, data, size);

    uint16_t expected[PNUM];
    const WordFileRead reference = ReadReference(data, size, expected);
    uint16_t read[PNUM];
    const WordFileRead result = ReadWordFile(loadPath.c_str(), read);
    Require(result == reference, "read as %d, not %d", int(result), int(reference));
    if (result == WordFileRead::Ok)
        Require(std::equal(read, read + PNUM, expected), "read %s", Describe(read).c_str());

    // Get from file.
    SetSzStatus("before the load");
    target = DATFILE;
    chosenPath = &loadPath;
    CC_BTNGet(pHandle, 0, EVENT_COMMIT, nullptr, 0, 0);
    const char *failure = FailureText(reference);
    Require(std::strcmp(szStatus, failure ? failure : "before the load") == 0, "load shows \"%s\"",
            szStatus);
    const uint16_t(&source)[PNUM] = reference == WordFileRead::Ok ? expected : before;
    uint16_t taken[PNUM];
    std::copy(std::begin(source), std::end(source), taken);
    LimitParameterWords(taken, ccdmaxpixel);
    uint16_t loaded[PNUM];
    CopyVarsToWords(loaded);
    Require(std::equal(loaded, loaded + PNUM, taken), "loaded %s, not %s", Describe(loaded).c_str(),
            Describe(taken).c_str());

    // Send to file: what the panels show is what was loaded.
    chosenPath = &savePath;
    CC_BTNSend(pHandle, 0, EVENT_LEFT_CLICK, nullptr, 0, 0);
    uint16_t saved[PNUM];
    Require(ReadWordFile(savePath.c_str(), saved) == WordFileRead::Ok,
            "the saved file is unreadable");
    Require(std::equal(saved, saved + PNUM, loaded), "saved %s, loaded %s", Describe(saved).c_str(),
            Describe(loaded).c_str());
    FinishInput();
    return 0;
}
