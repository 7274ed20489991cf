/*
 * Finds the folder to offer in the file dialogs and keeps the one a chosen file lies in.
 */
#include "monitor/RecordingFolder.h"

#include "ui/UserInterface.h"

#include <cstdlib>
#include <cstring>

namespace dazov {

namespace {

constexpr const char *FOLDER_SETTING = "record/folder";

} // namespace

std::string RecordingFolder()
{
    char folder[MAX_PATHNAME_LEN];
    // An empty setting counts as none.
    if (GetKeptSetting(FOLDER_SETTING, folder, int(sizeof folder)) == 0 && *folder)
        return folder;
    const char *home = std::getenv("HOME");
    return home ? home : "";
}

void KeepRecordingFolderOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return;
    // "/data/a.csv" gives "/data", but "/a.csv" must keep its slash and gives "/".
    const std::string folder(path, slash == path ? 1 : std::size_t(slash - path));
    KeepSetting(FOLDER_SETTING, folder.c_str());
}

} // namespace dazov
