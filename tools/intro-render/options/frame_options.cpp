/*
 * Reads the arguments of intro-render frame into FrameOptions by handing its option table to
 * walk_and_check with two lambdas: one takes each option as it is met, the other checks the whole
 * line afterwards. --time and --position both end as a play position in sample frames in one
 * field, so only one of them may be given. The same table also writes the help's option list.
 */
#include "tools/intro-render/options/frame_options.h"

#include "synth/song_time.h"
#include "tools/intro-render/options/number_parser.h"
#include "tools/intro-render/options/option_walker.h"
#include "tools/intro-render/options/time_options.h"

#include <array>

namespace {

// Whole numbers from 0 to 2; a refusal reads "--pass takes a pass from 0 to 2 (0 scene, 1 blur, 2
// grade: the final picture), not "3"".
constexpr NumberRule pass_rule{"--pass", "a pass", 0.0,
                               2.0,      0,        "0 scene, 1 blur, 2 grade: the final picture"};

// Built once, on the first call, in a function-local static, so the returned reference stays
// valid; the entries' order is the order the help lists them in.
const std::array<OptionSpec, 6>& frame_table() {
    static const std::array<OptionSpec, 6> table{{
        {"--time", nullptr, "SECONDS",
         "moment in seconds from the start of the song (0 or more; past the end the clock "
         "stands still and the picture goes on)"},
        {"--position", nullptr, "FRAMES",
         "moment as a play position in sample frames (44100 per second)"},
        {"--output", "-o", "FILE", "where to write the PNG (*.png; not standard output)"},
        {"--shader", nullptr, "FILE", "use this fragment shader instead of the built-in one"},
        {"--pass", nullptr, "N",
         "the picture after pass N: 0 scene, 1 blur, 2 grade (default, what the window shows)"},
        {"--alpha", nullptr, nullptr, "keep the alpha channel (after pass 0 it holds depth / 40)"},
    }};
    return table;
}

// The play position that --time or --position names.
bool parse_moment(const std::string& name, const std::string& value, std::int32_t& position,
                  std::string& error) {
    if (name == "--position") {
        // The upper bound 2147483647 is the largest std::int32_t, so any accepted count fits both
        // the int it is read into and position.
        const NumberRule position_rule{"--position",
                                       "a play position in whole sample frames",
                                       0.0,
                                       2147483647.0,
                                       0,
                                       past_song_end_note().c_str()};
        int frames = 0;
        if (!parse_number(value, position_rule, frames, error)) {
            return false;
        }
        position = frames;
        return true;
    }
    double seconds = 0.0;
    if (!parse_seconds("--time", value, seconds, error)) {
        return false;
    }
    // The seconds are turned into a frame position here, so both spellings of the moment leave the
    // same kind of value in options.position.
    position = static_cast<std::int32_t>(frame_at_seconds(seconds));
    return true;
}

} // namespace

bool parse_frame_options(const std::vector<std::string>& args, FrameOptions& options, bool& help,
                         std::string& error) {
    // OutputOption holds a reference to options.output, so take() writes straight into the result,
    // and it records whether -o was given at all.
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--time" || name == "--position") {
            // The walker's seen-flags only refuse the same option twice; this refuses --time and
            // --position together, whichever came first.
            if (options.position) {
                problem = "give the moment once, with --time or --position";
                return false;
            }
            std::int32_t position = 0;
            if (!parse_moment(name, value, position, problem)) {
                return false;
            }
            options.position = position;
            return true;
        }
        if (name == "--output") {
            return output.take(value);
        }
        if (name == "--shader") {
            options.shader_path = value;
            return true;
        }
        if (name == "--alpha") {
            options.alpha = true;
            return true;
        }
        // Any name that reaches this line is --pass: walk_options passes only long names from
        // frame_table, and the branches above take the other five.
        return parse_number(value, pass_rule, options.pass, problem);
    };
    const auto check = [&](std::string& problem) {
        // Runs only after the whole line is walked and never after --help, so a missing moment is
        // reported before any problem with the output's name.
        if (!options.position) {
            problem = "say which moment to draw, with --time SECONDS or --position FRAMES";
            return false;
        }
        // Fails with "say where to write the picture, with -o OUT.png" when -o was absent;
        // otherwise the name must end in .png, in any case.
        return output.check({"the picture", "PNG", ".png"}, "OUT.png", problem);
    };
    return walk_and_check(args, frame_table(), help, error, on_option, check);
}

std::string frame_help() {
    return "usage: intro-render frame (--time SECONDS | --position FRAMES) -o OUT.png\n"
           "                          [--shader FILE] [--pass 0|1|2] [--alpha]\n"
           "\n"
           "Draws the frame the program shows at that moment of the song, without a window (EGL,\n"
           "OpenGL 4.3 compatibility profile; Mesa's llvmpipe will do), and writes it as a 640 x "
           "420\n"
           "PNG, top row first. The file appears under its name only once it is complete.\n"
           "\n" +
           options_help(frame_table(), true);
}
