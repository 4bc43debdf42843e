// intro-render video: its options, their checks and its help. video_plan.h turns them into
// frames and samples.
#pragma once

#include "tools/intro-render/options/time_options.h"

#include <cstdint>
#include <string>
#include <vector>

struct VideoOptions {
    std::string output;
    std::string shader_path;        // empty: the built-in shader
    std::int64_t millifps = 60'000; // frames per 1000 s, so that 29.97 stays exact
    SongRange range;
    int crf = 18;
};

// The arguments after the command's name. False with a message on bad usage; help is set for
// -h/--help.
bool parse_video_options(const std::vector<std::string>& args, VideoOptions& options, bool& help,
                         std::string& error);

std::string video_help();
