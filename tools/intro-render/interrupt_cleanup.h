// What a tool that is stopped leaves behind: nothing. While an InterruptGuard lives, every signal
// whose default action would end the process (Ctrl-C's SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals, ...) kills and waits for every registered child process,
// removes every registered temporary file, says so on standard error and ends the process with
// exit code 128 + the signal number. The handler does only that, so it can interrupt any work,
// even a long render that never looks at a flag.
//
// Two kinds of signal are treated otherwise. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGSYS, SIGTRAP) is cleaned up after the same way, and then ends the process as it would have
// without the guard, so that a crash still dumps its core and its parent still sees the signal.
// SIGPIPE is ignored: a closed pipe or terminal makes a write fail instead, and the work goes on
// to finish its file.
#pragma once

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/types.h>
#endif

class InterruptGuard {
  public:
    // The line an interrupt leaves: "intro-render <command>: stopped by SIGINT; <output> was not
    // written."
    InterruptGuard(const char* command, const std::string& output);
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

// The signals a guard ends the process on, faults aside: the ones to hold back while a child is
// started and registered, and to give the child at their default action.
sigset_t stop_signals();

// While it lives, a stop signal waits: held back on this thread, and on another thread its
// handler waits for the end before it cleans up (for a child started and then registered).
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
    ~StopSignalsHeld();

  private:
    sigset_t previous_;
};
#endif
