#include "params/WordFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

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

// A new file beside the target, never one that is already there; -1 if none can be made.
int CreateTemporary(const char *target, mode_t mode, char (&temporary)[PATH_MAX + 32])
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(temporary, sizeof temporary, "%s.tmp%ld-%d", target, long(getpid()), attempt);
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const uint32_t (&words)[PNUM])
{
    FILE *file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        return false;
    }
    bool ok = true;
    for (uint32_t word : words)
        ok = ok && std::fprintf(file, "%5u\n", unsigned(word)) > 0;
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

} // namespace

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
// good one stood.
bool WriteWordFile(const char *path, const uint32_t (&words)[PNUM])
{
    char target[PATH_MAX];
    if (!FollowLinks(path, target))
        return false;
    struct stat existing;
    const bool exists = stat(target, &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || WriteProtected(target, existing)))
        return false;
    char temporary[PATH_MAX + 32];
    // A new file gets the usual mode less the umask; a replaced one keeps its own.
    const int fd = CreateTemporary(target, 0666, temporary);
    if (fd < 0)
        return false;
    const bool modeKept = !exists || fchmod(fd, existing.st_mode & 0777) == 0;
    if (WriteAll(fd, words) && modeKept && std::rename(temporary, target) == 0)
        return true;
    unlink(temporary);
    return false;
}

} // namespace dazov
