// The options of intro-render's wav, frame, sheet and waveform commands (video's are in
// video_plan.h). Each parser takes the arguments after the command's name and returns false
// with a message on bad usage, or sets help for -h/--help; none writes or reads anything.
#pragma once

#include "tools/intro-render/options/time_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WavOptions {
    std::string output;
};
bool parse_wav_options(const std::vector<std::string>& args, WavOptions& options, bool& help,
                       std::string& error);

struct FrameOptions {
    std::optional<std::int32_t> position; // sample frames
    std::string output;
    std::string shader_path; // empty: the built-in shader
    int pass = 2;
    bool alpha = false;
};
bool parse_frame_options(const std::vector<std::string>& args, FrameOptions& options, bool& help,
                         std::string& error);

// A sheet's memory grows with its moments; this many make a picture of about 80 MB.
inline constexpr std::size_t max_sheet_moments = 256;

// Both sides of each shot change, the fades, and the long last shot.
inline constexpr const char* default_sheet_times = "0.3,0.99,1,5,9.99,10,12.5,14.99,15,30,50,67.3";

struct SheetOptions {
    std::string output;
    std::string shader_path;
    std::vector<double> times; // the default moments when none are given
};
bool parse_sheet_options(const std::vector<std::string>& args, SheetOptions& options, bool& help,
                         std::string& error);

inline constexpr int default_waveform_width = 1600;
inline constexpr int min_waveform_width = 100;
inline constexpr int max_waveform_width = 20000;

struct WaveformOptions {
    std::string output;
    int width = default_waveform_width;
    SongRange range;
};
bool parse_waveform_options(const std::vector<std::string>& args, WaveformOptions& options,
                            bool& help, std::string& error);
