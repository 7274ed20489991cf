#pragma once

// The folder where recordings are made and opened: the one used last, kept between runs,
// else the home folder.

#include <string>

namespace dazov {

std::string RecordingFolder();
// Keeps the folder of this file as the one used last.
void KeepRecordingFolderOf(const char *path);

} // namespace dazov
