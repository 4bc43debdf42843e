/*
 * Launches a program with posix_spawn under chosen standard streams, then either signals it once a
 * ready text shows up in its logged standard error or cuts its output off, and records how it
 * ended. Both public functions build a file-actions set and hand it to start, which takes it over
 * and destroys it. They then use wait_for_end to reap the child, killing it at a deadline, and to
 * list temporary-folder names that carry its process id. The InterruptedRun they return collects
 * the pid, the exit code or signal, the leftovers and what the program said.
 */
#include "tests/tools/interrupted_run.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The parent's environment, passed unchanged to every child.
extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// A missing or unreadable file yields an empty string, which the ready poll treats as not ready
// yet.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts program with args and the file actions; false (with run.said) when it cannot.
bool start(const std::string& program, const std::vector<std::string>& args,
           posix_spawn_file_actions_t& actions, InterruptedRun& run) {
    // argv[0] is the program path itself, and owned keeps the strings alive for the pointers in
    // argv during the spawn.
    std::vector<std::string> owned = args;
    owned.insert(owned.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : owned) {
        argv.push_back(arg.data());
    }
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);
    // A fault sent to the program would leave a core file wherever cores go: none for these runs
    // (the child keeps the limit it starts with).
    struct rlimit core {};
    ::getrlimit(RLIMIT_CORE, &core);
    // Only the soft limit drops to zero; the hard limit stays, so raising the soft limit back
    // after the spawn is allowed.
    struct rlimit no_core = core;
    no_core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &no_core);
    pid_t pid = -1;
    // The program is taken as a path, not searched for on PATH; a nonzero return is an error
    // number, not -1 with errno.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::setrlimit(RLIMIT_CORE, &core);
    // The actions are destroyed here whether or not the spawn worked, so callers must not destroy
    // them again after calling start.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.said = "cannot start " + program;
        return false;
    }
    run.pid = pid;
    return true;
}

// Waits until the deadline for the end, kills the program past it, and notes how it ended and
// what it left in the temporary folder.
void wait_for_end(InterruptedRun& run, clock_type::time_point deadline) {
    int status = 0;
    pid_t ended = 0;
    // Polls every 20 ms without blocking; the loop ends with ended still 0 only when the deadline
    // passed first.
    while ((ended = ::waitpid(run.pid, &status, WNOHANG)) == 0 && clock_type::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Past the deadline the child is killed and then reaped so it leaves no zombie; ended stays
    // false and the exit fields keep their defaults.
    if (ended == 0) {
        ::kill(run.pid, SIGKILL);
        ::waitpid(run.pid, &status, 0);
    } else {
        run.ended = true;
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // Dashes on both sides stop pid 43 from matching a name that carries 4321: "x-4321-y" does not
    // contain "-43-".
    const std::string mark = "-" + std::to_string(run.pid) + "-";
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(mark) != std::string::npos) {
            run.temporaries_left.push_back(name);
        }
    }
}

} // namespace

// Order matters: the log is opened as the child's standard error before the spawn, so the ready
// text can be polled from the file, and the signal goes only after ready (or 120 s) plus delay.
InterruptedRun run_and_interrupt(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& log, const std::string& ready,
                                 std::chrono::milliseconds delay, int signal_number) {
    InterruptedRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!start(program, args, actions, run)) {
        return run;
    }
    // If the ready text never appears, the signal is still sent once 120 s have passed.
    const auto ready_deadline = clock_type::now() + std::chrono::seconds(120);
    while (read_all(log).find(ready) == std::string::npos && clock_type::now() < ready_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(delay);
    ::kill(run.pid, signal_number);
    wait_for_end(run, clock_type::now() + std::chrono::seconds(60));
    // said becomes the full standard error, read after the child has ended or been killed.
    run.said = read_all(log);
    return run;
}

// Each LostStreams case sets up the child's stdout and stderr in the file actions before start;
// only the pipe case needs work afterwards, reading one line as a reader that then leaves.
InterruptedRun run_losing_streams(const std::string& program, const std::vector<std::string>& args,
                                  LostStreams how) {
    InterruptedRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stays -1 in the other cases, which is how the code after start knows whether a pipe was
    // made.
    int pipe_ends[2] = {-1, -1};
    switch (how) {
    case LostStreams::pipe_closed:
        if (::pipe(pipe_ends) != 0) {
            run.said = "cannot make a pipe";
            posix_spawn_file_actions_destroy(&actions);
            return run;
        }
        // Both streams go to the same write end; the child then closes its original pipe
        // descriptors, so its stdout and stderr are the only writers left.
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
        break;
    case LostStreams::closed:
        // The child starts with descriptors 1 and 2 not open.
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
        break;
    case LostStreams::full:
        // Every write to /dev/full fails for lack of space; stderr becomes a copy of that same
        // descriptor.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        break;
    }
    const bool started = start(program, args, actions, run);
    // Runs even when start failed, so the pipe's descriptors are closed either way; the parent
    // drops its write end first, so the read sees end of file once the child's copies close
    // instead of blocking for ever.
    if (pipe_ends[1] >= 0) {
        ::close(pipe_ends[1]);
        // The first line, as head -1 reads it, and then nobody reads any more.
        char byte = 0;
        // One byte at a time, so nothing past the first newline is consumed; closing the read end
        // afterwards leaves the child's later writes with no reader, so they fail as a broken
        // pipe.
        while (started && ::read(pipe_ends[0], &byte, 1) == 1) {
            run.said += byte;
            if (byte == '\n') {
                break;
            }
        }
        ::close(pipe_ends[0]);
    }
    if (started) {
        // A child that blocks or slows down on its lost streams is killed and reaped after five
        // minutes.
        wait_for_end(run, clock_type::now() + std::chrono::minutes(5));
    }
    return run;
}
