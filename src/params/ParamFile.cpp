#include "params/ParamFile.h"

#include "link/Status.h"
#include "params/PanelMapping.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace dazov {

char file_folder[MAX_PATHNAME_LEN];

// The program's own folder may be read-only; the user's home is theirs.
static const char *HomeFolder()
{
    const char *home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd *user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

int ChooseParameterFile(const char *title, int buttonLabel)
{
    const int chosen = FileSelectPopup(*file_folder ? file_folder : HomeFolder(), "VTRLpara.dat",
                                       "*.dat", title, buttonLabel, 0, 1, 1, 1, file_name);
    const char *slash = std::strrchr(file_name, '/');
    if (chosen > 0 && slash)
        std::snprintf(file_folder, sizeof file_folder, "%.*s",
                      slash == file_name ? 1 : int(slash - file_name), file_name);
    return chosen;
}

// A failure text stands for the text it replaced until a file operation succeeds and brings
// that text back, so a save that works leaves the text from before.
static char statusBeforeFailure[STATUS_LEN + 1];
static const char *failureShown;

static void ReportFileFailure(const char *text)
{
    if (!failureShown || std::strcmp(szStatus, failureShown) != 0)
        std::snprintf(statusBeforeFailure, sizeof statusBeforeFailure, "%s", szStatus);
    failureShown = text;
    SetSzStatus(text);
}

static void ClearFileFailure()
{
    if (failureShown && std::strcmp(szStatus, failureShown) == 0)
        SetSzStatus(statusBeforeFailure);
    failureShown = nullptr;
}

void SendParaToFile()
{
    const int chosen = ChooseParameterFile("VANTREL-Series Parameter File", VAL_OK_BUTTON);
    if (chosen == VAL_NO_FILE_SELECTED)
        return;
    GetPanelValues();
    if (chosen > 0 && WriteParameterFile(file_name, CurrentParameters())) {
        ClearFileFailure();
        return;
    }
    ReportFileFailure("Parameter file could not be written!");
    ShowSzStatus();
}

// "Loaded NAME - not yet sent": the values came from a file, not from the sensor. A name too
// long for the status line keeps its start and its end. The program's own words stay ASCII,
// as every status text does.
static void SetLoadedStatus(const char *path)
{
    static constexpr char BEFORE[] = "Loaded ";
    static constexpr char AFTER[] = " - not yet sent";
    static constexpr char ELLIPSIS[] = "...";
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const std::size_t room = STATUS_LEN - (sizeof BEFORE - 1) - (sizeof AFTER - 1);
    if (name.size() > room) {
        const auto isContinuation = [&name](std::size_t i) { return (name[i] & 0xC0) == 0x80; };
        const std::size_t kept = room - (sizeof ELLIPSIS - 1);
        std::size_t headEnd = kept / 2;
        while (headEnd > 0 && isContinuation(headEnd))
            --headEnd;
        std::size_t tailStart = name.size() - (kept - headEnd);
        while (tailStart < name.size() && isContinuation(tailStart))
            ++tailStart;
        name = name.substr(0, headEnd) + ELLIPSIS + name.substr(tailStart);
    }
    SetSzStatus((BEFORE + name + AFTER).c_str());
}

void ReadParaFromFile()
{
    const int chosen = ChooseParameterFile("VANTREL-Parameter-File", VAL_LOAD_BUTTON);
    if (chosen == VAL_NO_FILE_SELECTED)
        return;
    const ParameterFile file = chosen > 0 ? ReadParameterFile(file_name) : ParameterFile{};
    switch (file.result) {
    case WordFileRead::Ok:
        SetCurrentParameters(file.set);
        ClearFileFailure();
        SetLoadedStatus(file_name);
        return;
    case WordFileRead::Unreadable:
        ReportFileFailure("Parameter file could not be read!");
        return;
    case WordFileRead::TooShort:
        ReportFileFailure("Parameter file holds fewer than 16 values!");
        return;
    case WordFileRead::NotANumber:
        ReportFileFailure("Parameter file holds a value that is no number!");
        return;
    }
}

} // namespace dazov
