// What an interrupted tool leaves behind: nothing. While an InterruptGuard lives, Ctrl-C
// (SIGINT), SIGTERM and SIGHUP kill and wait for every registered child process, remove every
// registered temporary file, say so on standard error and end the process with exit code
// 128 + the signal number. The handler does only that, so it can interrupt any work, even a
// long render that never looks at a flag.
#pragma once

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <sys/types.h>
#endif

class InterruptGuard {
  public:
    // stop_message: the line written to standard error on an interrupt.
    explicit InterruptGuard(const std::string& stop_message);
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    ~InterruptGuard(); // restores the previous dispositions
};

// Creates a new file in the system's temporary folder named stem-PID-N<suffix>, registered for
// removal on an interrupt before it exists. Returns the open stream (binary, for writing) and
// its path, or nullptr with a message.
std::FILE* create_temporary_file(const std::string& stem, const std::string& suffix,
                                 std::string& path, std::string& error);

// Files removed on an interrupt. Register a path before the file is created. Returns false
// when the path is too long or every place is taken (the caller should then refuse to go on).
bool register_temporary(const std::string& path);
void forget_temporary(const std::string& path);

#ifndef _WIN32
// A child process, killed and waited for on an interrupt.
void register_child(pid_t pid);
void forget_child(pid_t pid);
#endif
