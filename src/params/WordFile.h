#pragma once

// The parameter file on disk: the sixteen packet words as unsigned decimal text.

#include "link/Frame.h"

#include <cstdint>
#include <string>

namespace dazov {

enum class WordFileRead { Ok, Unreadable, TooShort, NotANumber };

// Sixteen decimal numbers separated by white space, each cut to its low 16 bits. Only a
// regular file of at most 64 KiB is read; anything else is Unreadable, found without waiting
// on it.
WordFileRead ReadWordFile(const char *path, uint16_t (&words)[PNUM]);

// The file's text: one word a line, right-aligned in five columns.
std::string WordFileText(const uint32_t (&words)[PNUM]);

// Replaces the file atomically: through a symbolic link its target is replaced, with the
// old file's permission bits. A file that is not regular or is write-protected is refused.
// In a folder the user may not write in, a file the user may write is written in place.
bool WriteWordFile(const char *path, const uint32_t (&words)[PNUM]);

} // namespace dazov
