// Runs a program as a user would and interrupts it once it has begun its work, for the tests
// that check that an interrupt leaves nothing behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct InterruptedRun {
    bool ended = false; // the program ended by itself after the signal
    int exit_code = -1; // when it exited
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
