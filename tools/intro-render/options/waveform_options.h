// intro-render waveform: its options, their checks and its help.
#pragma once

#include "tools/intro-render/options/time_options.h"

#include <string>
#include <vector>

inline constexpr int default_waveform_width = 1600;
inline constexpr int min_waveform_width = 100;
inline constexpr int max_waveform_width = 20000;

struct WaveformOptions {
    std::string output;
    int width = default_waveform_width;
    SongRange range;
};

// The arguments after the command's name. False with a message on bad usage; help is set for
// -h/--help.
bool parse_waveform_options(const std::vector<std::string>& args, WaveformOptions& options,
                            bool& help, std::string& error);

std::string waveform_help();
