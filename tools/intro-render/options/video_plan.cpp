#include "tools/intro-render/options/video_plan.h"

#include "synth/sound_buffer.h"
#include "tools/intro-render/options/option_walker.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int64_t max_millifps = 1'000'000;
constexpr int max_crf = 51;

constexpr std::array<OptionSpec, 6> video_option_table{{
    {"--output", "-o", true},
    {"--fps", nullptr, true},
    {"--from", nullptr, true},
    {"--to", nullptr, true},
    {"--crf", nullptr, true},
    {"--shader", nullptr, true},
}};

bool parse_crf(const std::string& text, int& crf, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || value < 0 ||
        value > max_crf) {
        error = "--crf takes a whole number from 0 (best) to 51 (smallest), not \"" + text + "\"";
        return false;
    }
    crf = static_cast<int>(value);
    return true;
}

} // namespace

bool parse_fps(const std::string& text, std::int64_t& millifps, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value)) {
        error = "--fps takes a number of frames per second (for example 60), not \"" + text + "\"";
        return false;
    }
    if (value <= 0.0) {
        error = "--fps must be more than 0, not " + text;
        return false;
    }
    const double scaled = value * 1000.0;
    if (scaled > static_cast<double>(max_millifps) ||
        std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled || std::round(scaled) < 1.0) {
        error = "--fps takes up to 1000 frames per second with at most three decimals, not " + text;
        return false;
    }
    millifps = std::llround(scaled);
    return true;
}

bool parse_video_options(const std::vector<std::string>& args, VideoOptions& options, bool& help,
                         std::string& error) {
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--output") {
            return output.take(value);
        }
        if (name == "--shader") {
            options.shader_path = value;
            return true;
        }
        if (name == "--fps") {
            return parse_fps(value, options.millifps, problem);
        }
        if (name == "--crf") {
            return parse_crf(value, options.crf, problem);
        }
        return parse_range_option(name, value, options.range, problem);
    };
    const auto check = [&](std::string& problem) {
        return output.check({"the video", "MP4", ".mp4"}, "OUT.mp4", problem);
    };
    return walk_and_check(args, video_option_table, help, error, on_option, check);
}

std::int32_t VideoPlan::frame_position(int n) const {
    const double seconds = from + static_cast<double>(n) * 1000.0 / static_cast<double>(millifps);
    return static_cast<std::int32_t>(std::llround(seconds * kSampleRate));
}

bool plan_video(const VideoOptions& options, VideoPlan& plan, std::string& error) {
    SampleSpan span;
    if (!resolve_range(options.range, span, error)) {
        return false;
    }
    const double duration = static_cast<double>(span.count) / kSampleRate;
    const double frames = std::round(duration * static_cast<double>(options.millifps) / 1000.0);
    if (frames < 1.0) {
        char text[64];
        std::snprintf(text, sizeof text, "%g s", duration);
        error = std::string("the range of ") + text + " is shorter than one frame at this --fps";
        return false;
    }
    plan.millifps = options.millifps;
    plan.from = options.range.from;
    plan.frame_count = static_cast<int>(frames);
    plan.first_sample_frame = span.first;
    // frames x 1000 / millifps seconds of sound, in whole sample frames.
    const std::int64_t scaled = static_cast<std::int64_t>(plan.frame_count) * kSampleRate * 1000;
    plan.sample_frame_count =
        static_cast<std::uint32_t>((scaled + options.millifps / 2) / options.millifps);
    return true;
}
