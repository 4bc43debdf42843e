// intro-render frame: its options, their checks and its help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FrameOptions {
    std::optional<std::int32_t> position; // sample frames
    std::string output;
    std::string shader_path; // empty: the built-in shader
    int pass = 2;
    bool alpha = false;
};

// The arguments after the command's name. False with a message on bad usage; help is set for
// -h/--help.
bool parse_frame_options(const std::vector<std::string>& args, FrameOptions& options, bool& help,
                         std::string& error);

std::string frame_help();
