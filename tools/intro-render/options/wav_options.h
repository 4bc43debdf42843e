// intro-render wav: its options, their checks and its help. Like every command's options file,
// no output and no file access, so that the parser can be tested and fuzzed as a function.
#pragma once

#include <string>
#include <vector>

struct WavOptions {
    std::string output;
};

// The arguments after the command's name. False with a message on bad usage; help is set for
// -h/--help.
bool parse_wav_options(const std::vector<std::string>& args, WavOptions& options, bool& help,
                       std::string& error);

std::string wav_help();
