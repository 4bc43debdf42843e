// Runs a program as a user would and cuts it short: a signal once it has begun its work, or
// standard streams that go away. For the tests that check that nothing is left behind and that
// the exit code tells what happened.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct InterruptedRun {
    bool ended = false; // the program ended by itself after the signal
    int exit_code = -1; // when it exited
    int killed_by = 0;  // the signal, when one ended it
    std::string said;   // its standard error
    int pid = 0;
    // Names in the temporary folder that carry the program's process id.
    std::vector<std::string> temporaries_left;
};

// Starts program with args (not including argv[0]), its standard error in log; once the log
// holds `ready`, waits `delay` and sends `signal_number`; waits up to a minute for the end.
InterruptedRun run_and_interrupt(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& log, const std::string& ready,
                                 std::chrono::milliseconds delay, int signal_number);

// How a run loses its standard output and error.
enum class LostStreams {
    pipe_closed, // both into a pipe whose reader goes away after the first line ("2>&1 | head -1")
    closed,      // both closed before the start (">&- 2>&-")
    full,        // both on a full device (">/dev/full 2>&1")
};

// Starts program with args so, waits up to five minutes for its end (the first line for the
// pipe at most two of them).
InterruptedRun run_losing_streams(const std::string& program, const std::vector<std::string>& args,
                                  LostStreams how);
