/*
 * Reads a file's modification time with stat, returning errno when stat fails.
 */
#include "host/platform/posix/posix_file_status.h"

#include <cerrno>
#include <sys/stat.h>

int posix_file_mtime(const char* path, std::int64_t& mtime) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return errno;
    }
    // time_t's width varies by platform, so the cast gives callers a fixed 64 bits.
    mtime = static_cast<std::int64_t>(status.st_mtime);
    return 0;
}
