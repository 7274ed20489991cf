// The parameter-file reader: the input is a parameter file, loaded with Get from file as
// the user loads one, then saved again with Send to file. The reader agrees with a plain
// reading of the format (sixteen unsigned decimal numbers separated by white space, each cut
// to 16 bits), a load shows its failure text, or takes the words as a Get takes them and says so,
// and saving what was loaded writes those words back.

#include "support/FuzzProgram.h"

#include "link/Frame.h"
#include "link/Identification.h"
#include "link/Status.h"
#include "params/Panels.h"
#include "params/ParamFile.h"
#include "params/ParameterLimits.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "params/WordFile.h"
#include "ui/UserInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

WordFileRead ReadReference(const uint8_t *data, std::size_t size, Words &words)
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
        words[std::size_t(i)] = uint16_t(value);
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

std::string Describe(const Words &words)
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
    const ParameterSet before = CurrentParameters();
    WriteFile(loadPath, data, size);

    Words expected{};
    const WordFileRead reference = ReadReference(data, size, expected);
    const ParameterFile read = ReadParameterFile(loadPath.c_str());
    Require(read.result == reference, "read as %d, not %d", int(read.result), int(reference));
    if (read.result == WordFileRead::Ok)
        Require(read.set.words == expected, "read %s", Describe(read.set.words).c_str());

    // Get from file.
    SetSzStatus("before the load");
    target = DATFILE;
    chosenPath = &loadPath;
    CC_BTNGet(pHandle, 0, EVENT_COMMIT, nullptr, 0, 0);
    const char *failure = FailureText(reference);
    // A load says that its values are not the sensor's yet.
    Require(std::strcmp(szStatus, failure ? failure : "Loaded loaded.dat - not yet sent") == 0,
            "load shows \"%s\"", szStatus);
    Words taken = reference == WordFileRead::Ok ? expected : before.words;
    LimitParameterWords(taken, ccdmaxpixel);
    const Words loaded = CurrentParameters().words;
    Require(loaded == taken, "loaded %s, not %s", Describe(loaded).c_str(),
            Describe(taken).c_str());

    // Send to file: what the panels show is what was loaded.
    chosenPath = &savePath;
    CC_BTNSend(pHandle, 0, EVENT_LEFT_CLICK, nullptr, 0, 0);
    const ParameterFile saved = ReadParameterFile(savePath.c_str());
    Require(saved.result == WordFileRead::Ok, "the saved file is unreadable");
    Require(saved.set.words == loaded, "saved %s, loaded %s", Describe(saved.set.words).c_str(),
            Describe(loaded).c_str());
    FinishInput();
    return 0;
}
