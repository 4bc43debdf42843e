/*
 * Writes the commands' messages to standard error and turns a command's result into its exit code.
 * reported_exit_code belongs at the very end, after every message is out, since it flushes
 * standard output and reads both streams' error flags; only a code of 0 can become
 * kExitUnreported, and other codes pass unchanged.
 */
#include "tools/intro-render/options/command_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int usage_error(const char* command, const std::string& message) {
    std::fprintf(stderr, "intro-render %s: %s\n(see intro-render %s --help)\n", command,
                 message.c_str(), command);
    return 2;
}

int failure(const char* command, const std::string& message) {
    std::fprintf(stderr, "intro-render %s: %s\n", command, message.c_str());
    return 1;
}

int print_to_stdout(const std::string& text, const char* what) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        // errno is saved before fprintf, which may itself change it, so the message names the
        // failure of the write to standard output.
        const int reason = errno;
        std::fprintf(stderr, "intro-render: cannot write %s to standard output: %s\n", what,
                     std::strerror(reason));
        return 1;
    }
    return 0;
}

int reported_exit_code(int code) {
    const bool out_written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const bool err_written = std::ferror(stderr) == 0;
    return code == 0 && !(out_written && err_written) ? kExitUnreported : code;
}
