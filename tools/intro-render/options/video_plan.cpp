/*
 * Turns checked video options into a VideoPlan: the range's sample span, the rounded number of
 * frames, and a sound length derived in integers from that frame count.
 */
#include "tools/intro-render/options/video_plan.h"

#include "synth/song_time.h"
#include "synth/sound_buffer.h"
#include "tools/intro-render/options/decimal_text.h"

#include <cmath>

std::int32_t VideoPlan::frame_position(int n) const {
    // Frame n lies n × 1000 / millifps seconds after from; at 60000 millifps, frame 60 is from + 1
    // s.
    return static_cast<std::int32_t>(
        frame_at_seconds(from + static_cast<double>(n) * 1000.0 / static_cast<double>(millifps)));
}

bool plan_video(const VideoOptions& options, VideoPlan& plan, std::string& error) {
    SampleSpan span;
    if (!resolve_range(options.range, span, error)) {
        return false;
    }
    const double duration = static_cast<double>(span.count) / kSampleRate;
    const double frames = std::round(duration * static_cast<double>(options.millifps) / 1000.0);
    if (frames < 1.0) {
        error = "the range " + range_text(options.range) + " is shorter than one frame at " +
                exact_decimal(static_cast<double>(options.millifps) / 1000.0) + " fps";
        return false;
    }
    plan.millifps = options.millifps;
    plan.from = options.range.from;
    plan.frame_count = static_cast<int>(frames);
    plan.first_sample_frame = span.first;
    // frames x 1000 / millifps seconds of sound, rounded to the nearest sample frame as
    // frame_at_seconds rounds, but in integers: the length is a fraction no double holds exactly.
    const std::int64_t scaled = static_cast<std::int64_t>(plan.frame_count) * kSampleRate * 1000;
    // Adding half of millifps before dividing rounds to the nearest frame: 10 s at 29.97 fps makes
    // 300 frames, and 13,230,000,000 / 29970 = 441441.44 gives 441441 sample frames.
    plan.sample_frame_count =
        static_cast<std::uint32_t>((scaled + options.millifps / 2) / options.millifps);
    return true;
}
