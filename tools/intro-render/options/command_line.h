// How every command reads its command line: parsed into its options, bad usage reported the
// same way, --help answered.
#pragma once

#include "tools/intro-render/options/command_report.h"

#include <optional>
#include <string>
#include <vector>

template <typename Options>
using OptionParser = bool (*)(const std::vector<std::string>& args, Options& options, bool& help,
                              std::string& error);

// Parses the arguments after the command's name into options. Returns the exit code to end with
// at once (2 after reporting bad usage, 0 after printing the help, 1 when the help could not be
// written), or nothing to go on.
template <typename Options>
std::optional<int> read_command_line(const char* command, int argc, char** argv,
                                     OptionParser<Options> parse, std::string (*help_text)(),
                                     Options& options) {
    bool help = false;
    std::string error;
    if (!parse(std::vector<std::string>(argv, argv + argc), options, help, error)) {
        return usage_error(command, error);
    }
    if (help) {
        return print_to_stdout(help_text() + "\n" + kExitStatusHelp, "the help");
    }
    return std::nullopt;
}
