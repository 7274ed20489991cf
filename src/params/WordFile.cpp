#include "params/WordFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dazov {

namespace {

// A set is about a hundred bytes; a file far larger is no parameter file, and reading it
// through would hold up the program.
constexpr off_t MAX_FILE_SIZE = 64 * 1024;

// Opening a device can act on it (a serial port raises its modem lines), so it is refused
// before the open; the open itself never waits, as it would on a FIFO without a writer.
FILE *OpenRegularFile(const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The path may have been replaced since the first look.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MAX_FILE_SIZE) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}

bool IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class Token { Number, End, NotANumber };

// A token runs to the next white space, however long; every character of it must be a
// digit, and its value must fit in 64 bits.
Token ReadNumber(FILE *file, unsigned long long &value)
{
    int c = std::getc(file);
    while (c != EOF && IsSpace(c))
        c = std::getc(file);
    if (c == EOF)
        return Token::End;
    value = 0;
    for (; c != EOF && !IsSpace(c); c = std::getc(file)) {
        const unsigned digit = unsigned(c - '0');
        if (c < '0' || c > '9' || value > (ULLONG_MAX - digit) / 10)
            return Token::NotANumber;
        value = value * 10 + digit;
    }
    return Token::Number;
}

constexpr int MAX_LINK_HOPS = 40;

// The path with every symbolic link at its end followed, even to a target that does not
// exist yet; false for a loop of links or a path that does not fit.
bool FollowLinks(const char *path, char (&resolved)[PATH_MAX])
{
    if (std::snprintf(resolved, sizeof resolved, "%s", path) >= int(sizeof resolved))
        return false;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info;
        if (lstat(resolved, &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        char target[PATH_MAX];
        const ssize_t length = readlink(resolved, target, sizeof target - 1);
        if (length < 0)
            return false;
        target[length] = '\0';
        // A relative target counts from the link's folder.
        const char *slash = std::strrchr(resolved, '/');
        const int folderLength = target[0] == '/' || !slash ? 0 : int(slash - resolved + 1);
        char joined[PATH_MAX];
        if (std::snprintf(joined, sizeof joined, "%.*s%s", folderLength, resolved, target) >=
            int(sizeof joined))
            return false;
        std::memcpy(resolved, joined, sizeof resolved);
    }
    return false;
}

// Write-protected means no write bit at all, which root's access check passes over, or no
// write access for this user.
bool WriteProtected(const char *path, const struct stat &info)
{
    return (info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0;
}

// Closes the descriptor it holds.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : fd(fd)
    {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    const int fd;
};

// The folder that holds the path's last name, opened only to name files in it: with names
// relative to it, a path as long as the system takes still leaves room for a temporary name.
int OpenFolderOf(const char *path, const char *&name)
{
    const char *slash = std::strrchr(path, '/');
    name = slash ? slash + 1 : path;
    if (!slash)
        return open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    char folder[PATH_MAX];
    std::snprintf(folder, sizeof folder, "%.*s", slash == path ? 1 : int(slash - path), path);
    return open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A new file in the folder, never one that is already there; -1 if none can be made.
int CreateTemporary(int folder, mode_t mode, char (&temporary)[NAME_MAX + 1])
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(temporary, sizeof temporary, ".vantrel-dazov-%ld-%d.tmp", long(getpid()),
                      attempt);
        const int fd =
            openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteText(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += std::size_t(written);
    }
    return true;
}

// Writes the whole text to a new file beside the target and renames it over the target.
bool ReplaceFile(int folder, const char *name, const std::string &text, const struct stat *old)
{
    char temporary[NAME_MAX + 1];
    // A new file gets the usual mode less the umask; a replaced one keeps its own.
    const int fd = CreateTemporary(folder, 0666, temporary);
    if (fd < 0)
        return false;
    const bool modeKept = !old || fchmod(fd, old->st_mode & 0777) == 0;
    const bool written = WriteText(fd, text) && fsync(fd) == 0;
    if (close(fd) == 0 && written && modeKept && renameat(folder, temporary, folder, name) == 0)
        return true;
    unlinkat(folder, temporary, 0);
    return false;
}

// Over the old contents, cut to the new length: the file keeps its inode, owner and mode.
bool WriteInPlace(int folder, const char *name, const std::string &text)
{
    const Descriptor file(
        openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return WriteText(file.fd, text) && ftruncate(file.fd, off_t(text.size())) == 0 &&
           fsync(file.fd) == 0;
}

} // namespace

std::string WordFileText(const uint32_t (&words)[PNUM])
{
    std::string text;
    char line[16];
    for (uint32_t word : words) {
        std::snprintf(line, sizeof line, "%5u\n", unsigned(word));
        text += line;
    }
    return text;
}

WordFileRead ReadWordFile(const char *path, uint16_t (&words)[PNUM])
{
    FILE *file = OpenRegularFile(path);
    if (!file)
        return WordFileRead::Unreadable;
    WordFileRead result = WordFileRead::Ok;
    for (int i = 0; i < PNUM && result == WordFileRead::Ok; ++i) {
        unsigned long long value = 0;
        switch (ReadNumber(file, value)) {
        case Token::Number:
            words[i] = uint16_t(value & 0xFFFF);
            break;
        case Token::End:
            result = WordFileRead::TooShort;
            break;
        case Token::NotANumber:
            result = WordFileRead::NotANumber;
            break;
        }
    }
    // A read error also ends a token or the file early.
    if (std::ferror(file))
        result = WordFileRead::Unreadable;
    std::fclose(file);
    return result;
}

// Writes beside the target and renames, so a failed save never leaves half a file where a
// good one stood. A folder the user may not write in takes no new file: there an existing
// file the user may write is written in place.
bool WriteWordFile(const char *path, const uint32_t (&words)[PNUM])
{
    char target[PATH_MAX];
    if (!FollowLinks(path, target))
        return false;
    struct stat existing;
    const bool exists = stat(target, &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || WriteProtected(target, existing)))
        return false;
    const char *name = nullptr;
    const Descriptor folder(OpenFolderOf(target, name));
    if (folder.fd < 0 || !*name)
        return false;
    const std::string text = WordFileText(words);
    if (exists && faccessat(folder.fd, ".", W_OK, AT_EACCESS) != 0)
        return WriteInPlace(folder.fd, name, text);
    return ReplaceFile(folder.fd, name, text, exists ? &existing : nullptr);
}

} // namespace dazov
