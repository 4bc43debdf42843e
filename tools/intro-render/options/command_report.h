// How the commands tell what went wrong on standard error, and their exit codes.
#pragma once

#include <string>

// The exit code of a command that wrote its file but could not say so: standard output or
// standard error was closed, full or a pipe nobody reads any more.
inline constexpr int kExitUnreported = 3;

// The exit codes as every help states them.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 when the file is written; 1 when it is not (the error is said); 2 for bad\n"
    "usage; 3 when the file is written but standard output or error could not take the report\n"
    "(closed, full, or a pipe no longer read); 128 + N when signal N stopped it, which leaves\n"
    "nothing behind.\n";

// "intro-render CMD: message" and a pointer to --help; returns 2.
int usage_error(const char* command, const std::string& message);
// "intro-render CMD: message"; returns 1.
int failure(const char* command, const std::string& message);
// Writes text (`what`: "the help") to standard output. Returns 0, or 1 after saying on standard
// error that it could not (a full device, a closed pipe).
int print_to_stdout(const std::string& text, const char* what);
// The exit code for a command that returned `code`: kExitUnreported when it did its work but its
// messages were lost on the way out.
int reported_exit_code(int code);
