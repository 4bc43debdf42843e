// Which frames and which samples a video of the piece holds: its options, checked, and the
// arithmetic that keeps picture and sound on the same clock.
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

// Parses the arguments of `intro-render video`. Returns false with a message on bad usage;
// help is set when --help was asked for. No output and no file access.
bool parse_video_options(const std::vector<std::string>& args, VideoOptions& options, bool& help,
                         std::string& error);

// A frame rate: a decimal number above 0 and at most 1000, with up to three decimals.
bool parse_fps(const std::string& text, std::int64_t& millifps, std::string& error);

struct VideoPlan {
    std::int64_t millifps = 60'000;
    double from = 0.0;
    int frame_count = 0;
    // The sound: [first, first + count) of the song, as long as the frames last; what lies past
    // the song's end is silence.
    std::uint32_t first_sample_frame = 0;
    std::uint32_t sample_frame_count = 0;

    // Play position of video frame n: round((from + n / fps) x 44,100).
    std::int32_t frame_position(int n) const;
    double fps() const { return static_cast<double>(millifps) / 1000.0; }
};

// Lays out the frames and samples of the range. The frame count is the range times the rate,
// rounded, and the sound lasts exactly as long as those frames: a range that is not a whole
// number of frames is cut or continued by less than half a frame. Fails with a message for a
// range outside the song or shorter than a frame.
bool plan_video(const VideoOptions& options, VideoPlan& plan, std::string& error);
