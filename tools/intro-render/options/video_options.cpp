/*
 * Reads the video command's arguments into VideoOptions and writes its help. One table of options
 * drives both the walk over the arguments and the help text, so every name the parser takes is
 * listed once. Each value goes through on_option, and the output file is checked after the walk.
 */
#include "tools/intro-render/options/video_options.h"

#include "tools/intro-render/options/number_parser.h"
#include "tools/intro-render/options/option_walker.h"

#include <array>
#include <cmath>

namespace {

// At most three decimals, so fps × 1000 lands on a whole millifps; 0.001 fps, one frame per 1000
// s, is the slowest rate.
constexpr NumberRule fps_rule{"--fps", "a number of frames per second", 0.001, 1000.0, 3};
constexpr NumberRule crf_rule{"--crf", "an H.264 quality", 0.0, 51.0, 0, "0 best, 51 smallest"};

// A static local rather than a constexpr array, because the --to line is built at run time from
// song_end_text; it is made once, on the first call.
const std::array<OptionSpec, 6>& video_table() {
    static const std::array<OptionSpec, 6> table{{
        {"--output", "-o", "FILE", "where to write the video (*.mp4; not standard output)"},
        {"--fps", nullptr, "N", "frames per second (default 60; decimals such as 29.97 allowed)"},
        {"--from", nullptr, "SECONDS", "start of the range (default 0)"},
        {"--to", nullptr, "SECONDS",
         "end of the range, at most " + song_end_text() + " (default the song's end)"},
        {"--crf", nullptr, "N",
         "H.264 quality, 0 (best) to 51 (smallest); default 18. Even 0 is not lossless: the "
         "colours are stored at quarter resolution (yuv420p, the format browsers play)"},
        {"--shader", nullptr, "FILE", "draw with this fragment shader instead of the built-in one"},
    }};
    return table;
}

} // namespace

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
            double fps = 0.0;
            // 29.97 passes the rule, and llround of its product with 1000, which is near 29970,
            // gives millifps 29970; the rounding absorbs the binary error of 29.97.
            if (!parse_number(value, fps_rule, fps, problem)) {
                return false;
            }
            // At most three decimals: a whole number of frames per 1000 s.
            options.millifps = std::llround(fps * 1000.0);
            return true;
        }
        if (name == "--crf") {
            return parse_number(value, crf_rule, options.crf, problem);
        }
        // Only --from and --to remain once the names above are taken; parse_range_option answers
        // any other name with an internal error, so a new table entry needs its own branch here.
        return parse_range_option(name, value, options.range, problem);
    };
    const auto check = [&](std::string& problem) {
        // The output is checked against the MP4 description once the arguments are walked.
        return output.check({"the video", "MP4", ".mp4"}, "OUT.mp4", problem);
    };
    return walk_and_check(args, video_table(), help, error, on_option, check);
}

// The help states the same clock as VideoPlan::frame_position and the same rounding of the range
// as plan_video, so the text must change along with them.
std::string video_help() {
    return "usage: intro-render video -o OUT.mp4 [--fps N] [--from SECONDS] [--to SECONDS]\n"
           "                          [--crf N] [--shader FILE]\n"
           "\n"
           "Makes a video of the piece: every frame is drawn without a window through the\n"
           "program's own frame routine at the play position of its moment,\n"
           "round((from + n / fps) x 44100), and the song's samples of the same range are its\n"
           "sound, so picture and sound stay in step. The range becomes a whole number of frames\n"
           "(rounded); the sound lasts exactly as long as they do (silence past the song's end).\n"
           "The ffmpeg program encodes it: H.264 (yuv420p) and AAC in MP4, which browsers and\n"
           "players play. The file appears under its name only once it is complete; Ctrl-C stops\n"
           "the capture and leaves nothing behind.\n"
           "\n" +
           options_help(video_table(), true) +
           "\n"
           "With Mesa's llvmpipe (no GPU) a frame takes a fraction of a second or more: the whole\n"
           "piece at 60 fps is 4056 frames.\n";
}
