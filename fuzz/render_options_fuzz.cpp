// The options of every intro-render command over any arguments: each parser either refuses with
// a message or gives values inside the ranges it promises; an accepted video plans frames and
// sound of equal length inside the song, or is refused with a message. The number parser takes
// exactly the texts of its grammar inside a rule's bounds, as an independent reading says.
//
// Input: the arguments, separated by zero bytes. Every command's parser sees the whole list;
// the number parser sees every argument.
#include "synth/sound_buffer.h"
#include "tools/intro-render/options/frame_options.h"
#include "tools/intro-render/options/number_parser.h"
#include "tools/intro-render/options/sheet_options.h"
#include "tools/intro-render/options/time_options.h"
#include "tools/intro-render/options/video_plan.h"
#include "tools/intro-render/options/wav_options.h"
#include "tools/intro-render/options/waveform_options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string input; // the arguments joined, for the message of a failed check

void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "render_options_fuzz: %s (arguments \"%s\")\n", what, input.c_str());
        std::abort();
    }
}

bool valid_seconds(double s) {
    return std::isfinite(s) && s >= 0.0 && s <= latest_seconds;
}

// A parser's verdict: true when it accepted and did not stop at --help.
bool accepted(bool ok, bool help, const std::string& error, const char* refused_silently) {
    expect(ok || !error.empty(), refused_silently);
    return ok && !help;
}

void check_range(const SongRange& range) {
    expect(valid_seconds(range.from), "a range starts outside the times a position holds");
    SampleSpan span;
    std::string error;
    if (resolve_range(range, span, error)) {
        expect(span.count >= 1 && span.first + std::uint64_t{span.count} <= kSongFrames,
               "a resolved range lies outside the song");
    } else {
        expect(!error.empty(), "a range refused without a message");
    }
}

// The grammar read another way: digits, then at most one point with digits on both sides. The
// decimals that count (trailing zeros aside), or -1 for a text outside the grammar.
int decimals_by_hand(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(whole) || (point != std::string::npos && !digits(fraction))) {
        return -1;
    }
    const std::size_t last = fraction.find_last_not_of('0');
    return last == std::string::npos ? 0 : static_cast<int>(last + 1);
}

void check_number_parser(const std::string& arg) {
    static constexpr NumberRule rules[] = {
        {"--time", "a time in seconds", 0.0, latest_seconds, kAnyDecimals},
        {"--fps", "a number of frames per second", 0.001, 1000.0, 3},
        {"--width", "a whole number of pixels", 100.0, 20000.0, 0},
    };
    const int decimals = decimals_by_hand(arg);
    // strtod reads every text of the grammar as from_chars does.
    const double read = decimals < 0 ? 0.0 : std::strtod(arg.c_str(), nullptr);
    for (const NumberRule& rule : rules) {
        double value = -1.0;
        std::string error;
        const bool ok = parse_number(arg, rule, value, error);
        const bool expected = decimals >= 0 &&
                              (rule.decimals == kAnyDecimals || decimals <= rule.decimals) &&
                              read >= rule.least && read <= rule.most;
        expect(ok == expected, "the number parser disagrees with the grammar read by hand");
        expect(ok ? value == read : !error.empty(), "a number read wrong or refused silently");
    }
}

void check_commands(const std::vector<std::string>& args) {
    bool help = false;
    std::string error;

    WavOptions wav;
    if (accepted(parse_wav_options(args, wav, help, error), help, error, "wav refused silently")) {
        expect(!wav.output.empty(), "wav accepted without an output");
    }

    error.clear();
    FrameOptions frame;
    if (accepted(parse_frame_options(args, frame, help, error), help, error,
                 "frame refused silently")) {
        expect(frame.position && *frame.position >= 0, "frame accepted without a moment");
        expect(!frame.output.empty(), "frame accepted without an output");
        expect(frame.pass >= 0 && frame.pass <= 2, "frame accepted a pass out of range");
    }

    error.clear();
    SheetOptions sheet;
    if (accepted(parse_sheet_options(args, sheet, help, error), help, error,
                 "sheet refused silently")) {
        expect(!sheet.output.empty(), "sheet accepted without an output");
        expect(!sheet.times.empty() && sheet.times.size() <= max_sheet_moments,
               "sheet accepted too few or too many moments");
        for (double t : sheet.times) {
            expect(valid_seconds(t), "sheet accepted a time out of range");
        }
    }

    error.clear();
    WaveformOptions waveform;
    if (accepted(parse_waveform_options(args, waveform, help, error), help, error,
                 "waveform refused silently")) {
        expect(!waveform.output.empty(), "waveform accepted without an output");
        expect(waveform.width >= min_waveform_width && waveform.width <= max_waveform_width,
               "waveform accepted a width out of range");
        check_range(waveform.range);
    }

    error.clear();
    VideoOptions video;
    if (accepted(parse_video_options(args, video, help, error), help, error,
                 "video refused silently")) {
        expect(video.millifps >= 1 && video.millifps <= 1'000'000,
               "video accepted a rate out of range");
        expect(video.crf >= 0 && video.crf <= 51, "video accepted a quality out of range");
        check_range(video.range);
        VideoPlan plan;
        if (!plan_video(video, plan, error)) {
            expect(!error.empty(), "a video plan refused without a message");
            return;
        }
        expect(plan.frame_count >= 1 && plan.sample_frame_count >= 1, "an empty video plan");
        expect(plan.first_sample_frame < kSongFrames, "a video's sound starts past the song");
        expect(plan.frame_position(0) >= 0, "a video frame before the start of the song");
        const double picture = plan.frame_count / plan.fps();
        const double sound = static_cast<double>(plan.sample_frame_count) / kSampleRate;
        expect(std::fabs(picture - sound) <= 1.0 / kSampleRate,
               "a video's picture and sound differ in length");
    }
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
    input.clear();
    for (const std::string& arg : args) {
        check_number_parser(arg);
        input += (input.empty() ? "" : " ") + arg;
    }
    check_commands(args);
    return 0;
}
