/*
 * Runs ffmpeg as a child process that reads its input from a pipe and sends its stdout and stderr
 * into a temporary log file. The caller calls start(), then write() as often as needed, then
 * either finish() or abort(). finish() waits for the child and reports a failure with the log's
 * last lines. abort() stops the child with SIGTERM, then with SIGKILL after three seconds. The
 * destructor calls abort(), so a process that was never finished is stopped and its log removed.
 * While it runs, the child's pid is registered for interrupt cleanup, and it is forgotten once the
 * child is reaped.
 */
#include "tools/intro-render/ffmpeg_process.h"

#include "tools/intro-render/interrupt_cleanup.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The child is given this process's environment.
extern char** environ;

namespace {

// How many non-blank log lines go into a failure message.
constexpr std::size_t failure_log_lines = 12;

// Only a regular file that the user may execute counts; a directory with its execute bit set does
// not.
bool is_executable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// For example, "ffmpeg failed (exit status 1)", or a signal number followed by strsignal's name
// for it.
std::string describe_status(int status) {
    if (WIFEXITED(status)) {
        return "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    if (WIFSIGNALED(status)) {
        return std::string("ffmpeg was killed by signal ") + std::to_string(WTERMSIG(status)) +
               " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "ffmpeg ended abnormally";
}

} // namespace

// A name that contains a slash is checked as it stands. Otherwise each PATH entry is tried in
// order, and an empty entry means the current directory. The result is an empty string when
// nothing is found.
std::string find_on_path(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return is_executable_file(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return {};
    }
    const std::string directories = path;
    std::size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry: "/usr/bin:" tries /usr/bin/ffmpeg
    // and then ./ffmpeg. After the last entry, start passes the size and the loop ends.
    while (start <= directories.size()) {
        std::size_t colon = directories.find(':', start);
        if (colon == std::string::npos) {
            colon = directories.size();
        }
        std::string directory = directories.substr(start, colon - start);
        if (directory.empty()) {
            directory = ".";
        }
        const std::string candidate = directory + "/" + name;
        if (is_executable_file(candidate)) {
            return candidate;
        }
        start = colon + 1;
    }
    return {};
}

std::string ffmpeg_install_hint() {
    return "the ffmpeg program is not on the PATH; install it (on Debian or Ubuntu: "
           "sudo apt-get install ffmpeg) and try again";
}

FfmpegProcess::~FfmpegProcess() {
    abort();
}

// The log is created first. If a later step fails, log_path_ stays set, and the file is removed by
// abort() or by the destructor.
bool FfmpegProcess::start(const std::string& program, const std::vector<std::string>& args,
                          std::string& error) {
    std::FILE* log_file = create_temporary_file("intro-render-ffmpeg", ".log", log_path_, error);
    if (log_file == nullptr) {
        error = "cannot keep ffmpeg's messages: " + error;
        return false;
    }
    const int log = ::fileno(log_file);

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        error = std::string("cannot create a pipe to ffmpeg: ") + std::strerror(errno);
        std::fclose(log_file);
        return false;
    }
    // Our end must not leak into the child, or it would never see the end of its input.
    ::fcntl(pipe_ends[1], F_SETFD, FD_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the pipe as its standard input and writes both its output streams to the
    // log. The original descriptors are then closed in the child, leaving only these copies.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, log);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own keeps a terminal's Ctrl-C, which goes to the foreground group,
    // from reaching ffmpeg directly.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child must not inherit our ignored SIGPIPE or the stop signals held back below.
    sigset_t defaults = stop_signals();
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask lets the child start with no signals blocked, even though it is spawned while
    // the stop signals are held.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);

    // posix_spawn takes non-const char pointers, so the arguments are copied into strings that
    // live until the call returns. argv[0] is the program's path.
    std::vector<char*> argv;
    std::string argv0 = program;
    argv.push_back(argv0.data());
    std::vector<std::string> owned = args;
    for (std::string& arg : owned) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int spawned = 0;
    {
        // An interrupt must not fall between the start and the registration, or the child would
        // outlive us and write its file after the cleanup.
        const StopSignalsHeld held;
        // posix_spawn returns its error number rather than setting errno, so that number is the
        // one described below.
        spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (spawned == 0) {
            register_child(pid_);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_ends[0]);
    // Closing our copy of the log here is fine because the child has its own copies of the
    // descriptor.
    std::fclose(log_file);
    if (spawned != 0) {
        // Resetting the pid makes finish() and abort() treat the process as never started.
        pid_ = -1;
        ::close(pipe_ends[1]);
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    input_ = pipe_ends[1];
    return true;
}

// Repeats until every byte is written, retrying after partial writes and EINTR. Since SIGPIPE is
// ignored here, a child that has exited makes write() fail, and this returns false. A size of zero
// writes nothing and returns true.
bool FfmpegProcess::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(input_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FfmpegProcess::finish(std::string& error) {
    // The input must be closed first: ffmpeg waits for the end of its input while this process
    // waits for ffmpeg to exit.
    close_input();
    if (pid_ < 0) {
        error = "ffmpeg is not running";
        return false;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The reaped pid is dropped from interrupt cleanup before it is cleared, so cleanup never
    // signals a pid that is gone.
    forget_child(pid_);
    pid_ = -1;
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded) {
        error = describe_status(status);
        const std::string tail = log_tail(failure_log_lines);
        // For example, "ffmpeg failed (exit status 1); its last lines:" followed by up to twelve
        // indented lines.
        error += tail.empty() ? " without a message" : "; its last lines:\n" + tail;
    }
    remove_log();
    return succeeded;
}

// A second call does nothing, because the first one leaves input_ and pid_ at -1 and the log path
// empty.
void FfmpegProcess::abort() {
    close_input();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // WNOHANG makes waitpid return 0 while the child still runs, so this polls every 20 ms.
        // Reaping the child or an error ends the loop.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        forget_child(pid_);
        pid_ = -1;
    }
    remove_log();
}

// An empty path means the log was never created or has already been removed.
void FfmpegProcess::remove_log() {
    if (!log_path_.empty()) {
        std::remove(log_path_.c_str());
        forget_temporary(log_path_);
        log_path_.clear();
    }
}

void FfmpegProcess::close_input() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

std::string FfmpegProcess::log_tail(std::size_t lines) const {
    std::ifstream log(log_path_);
    std::vector<std::string> kept;
    std::string line;
    while (std::getline(log, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        kept.push_back("  " + line);
        if (kept.size() > lines) {
            kept.erase(kept.begin());
        }
    }
    std::string tail;
    for (const std::string& kept_line : kept) {
        tail += kept_line + "\n";
    }
    if (!tail.empty()) {
        // The final newline is dropped so that the caller's message does not end with an empty
        // line.
        tail.pop_back();
    }
    return tail;
}
