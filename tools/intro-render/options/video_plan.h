// Which frames and which samples a video of the piece holds: the arithmetic that keeps picture
// and sound on the same clock.
#pragma once

#include "tools/intro-render/options/video_options.h"

#include <cstdint>
#include <string>

struct VideoPlan {
    std::int64_t millifps = 60'000;
    double from = 0.0;
    int frame_count = 0;
    // The sound: [first, first + count) of the song, as long as the frames last; what lies past
    // the song's end is silence.
    std::uint32_t first_sample_frame = 0;
    std::uint32_t sample_frame_count = 0;

    // Play position of video frame n: the sample frame of from + n / fps seconds
    // (frame_at_seconds: round((from + n / fps) x 44,100)).
    std::int32_t frame_position(int n) const;
    double fps() const { return static_cast<double>(millifps) / 1000.0; }
};

// Lays out the frames and samples of the range. The frame count is the range times the rate,
// rounded, and the sound lasts exactly as long as those frames: a range that is not a whole
// number of frames is cut or continued by less than half a frame. Fails with a message for a
// range outside the song or shorter than a frame.
bool plan_video(const VideoOptions& options, VideoPlan& plan, std::string& error);
