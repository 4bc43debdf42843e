// The option parsers of intro-render over any arguments: each either refuses with a message or
// returns a value inside the range it promises; accepted video options either plan a video whose
// frames and samples lie inside the song or are refused with a message.
//
// Input: the arguments, separated by zero bytes. Every parser sees every argument; the video
// command's parser sees the whole list.
#include "picture_options.h"
#include "sound_buffer.h"
#include "video_plan.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void expect(bool condition, const char* what, const std::string& input) {
    if (!condition) {
        std::fprintf(stderr, "render_options_fuzz: %s (input \"%s\")\n", what, input.c_str());
        std::abort();
    }
}

bool valid_seconds(double s) {
    return std::isfinite(s) && s >= 0.0 && s <= latest_seconds;
}

void check_value_parsers(const std::string& arg) {
    std::string error;
    double seconds = -1.0;
    if (parse_seconds(arg, seconds, error)) {
        expect(valid_seconds(seconds), "parse_seconds accepted a time out of range", arg);
    } else {
        expect(!error.empty(), "parse_seconds refused without a message", arg);
    }
    error.clear();
    std::int32_t position = -1;
    if (parse_position(arg, position, error)) {
        expect(position >= 0, "parse_position accepted a negative position", arg);
    } else {
        expect(!error.empty(), "parse_position refused without a message", arg);
    }
    error.clear();
    std::vector<double> times;
    if (parse_time_list(arg, times, error)) {
        expect(!times.empty(), "parse_time_list accepted no times", arg);
        for (double t : times) {
            expect(valid_seconds(t), "parse_time_list accepted a time out of range", arg);
        }
    } else {
        expect(!error.empty(), "parse_time_list refused without a message", arg);
    }
    error.clear();
    int pass = -1;
    if (parse_pass(arg, pass, error)) {
        expect(pass >= 0 && pass <= 2, "parse_pass accepted a pass out of range", arg);
    } else {
        expect(!error.empty(), "parse_pass refused without a message", arg);
    }
    error.clear();
    std::int64_t millifps = -1;
    if (parse_fps(arg, millifps, error)) {
        expect(millifps >= 1 && millifps <= 1'000'000, "parse_fps accepted a rate out of range",
               arg);
    } else {
        expect(!error.empty(), "parse_fps refused without a message", arg);
    }
}

void check_video_options(const std::vector<std::string>& args, const std::string& input) {
    VideoOptions options;
    bool help = false;
    std::string error;
    if (!parse_video_options(args, options, help, error)) {
        expect(!error.empty(), "video options refused without a message", input);
        return;
    }
    if (help) {
        return;
    }
    VideoPlan plan;
    if (!plan_video(options, plan, error)) {
        expect(!error.empty(), "video plan refused without a message", input);
        return;
    }
    expect(plan.frame_count >= 1, "a video plan without frames", input);
    expect(plan.sample_frame_count >= 1 &&
               plan.first_sample_frame + std::uint64_t{plan.sample_frame_count} <= kSongFrames,
           "a video plan's sound outside the song", input);
    expect(plan.frame_position(0) >= 0 && plan.frame_position(plan.frame_count - 1) >= 0,
           "a video frame before the start of the song", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::string input;
    for (const std::string& arg : args) {
        check_value_parsers(arg);
        input += (input.empty() ? "" : " ") + arg;
    }
    check_video_options(args, input);
    return 0;
}
