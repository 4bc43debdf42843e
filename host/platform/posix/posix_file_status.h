// A file's modification time through POSIX stat, shared by the backends that define
// sys_file_mtime with it and by the fake backend's fallback to the real file system.
#pragma once

#include <cstdint>

// Seconds since 1970-01-01 UTC. Returns 0 on success, else errno with mtime untouched.
int posix_file_mtime(const char* path, std::int64_t& mtime);
