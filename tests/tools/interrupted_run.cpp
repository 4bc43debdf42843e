#include "tests/tools/interrupted_run.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

InterruptedRun run_and_interrupt(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& log, const std::string& ready,
                                 std::chrono::milliseconds delay, int signal_number) {
    using clock = std::chrono::steady_clock;
    InterruptedRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> owned = args;
    owned.insert(owned.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : owned) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.said = "cannot start " + program;
        return run;
    }
    run.pid = pid;
    const auto ready_deadline = clock::now() + std::chrono::seconds(120);
    while (read_all(log).find(ready) == std::string::npos && clock::now() < ready_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, signal_number);

    int status = 0;
    pid_t ended = 0;
    const auto end_deadline = clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && clock::now() < end_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else {
        run.ended = true;
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.said = read_all(log);
    const std::string mark = "-" + std::to_string(pid);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(mark + "-") != std::string::npos ||
            name.find(".partial" + mark) != std::string::npos) {
            run.temporaries_left.push_back(name);
        }
    }
    return run;
}
