/*
 * Turns the arguments after a command's name into that command's options struct. Each parser gives
 * walk_and_check three things: a table of the options it knows, a handler that stores or refuses
 * each value, and a final check that runs once all arguments are read and demands the required
 * pieces. Output names go through an OutputOption: take() records the value and check() tests it
 * against a format, which is a description, the format's name and an extension. Problems come back
 * as a sentence in the problem string, and the parser returns false.
 */
#include "tools/intro-render/command_options.h"

#include "tools/intro-render/options/option_walker.h"
#include "tools/intro-render/options/output_name.h"
#include "tools/intro-render/picture_options.h"

#include <array>
#include <cerrno>
#include <cstdlib>

namespace {

// This format is shared by the frame and waveform commands; the sheet passes its own description
// with the same format and extension.
constexpr OutputFormat png_picture{"the picture", "PNG", ".png"};

// Accepts only a whole decimal number in min_waveform_width..max_waveform_width (100..20000).
// "1600" passes. "1600px" fails because end stops at 'p'. "50" fails the range test. strtol skips
// leading blanks and takes a sign, so " +800" passes, but "800 " fails on its trailing blank.
bool parse_width(const std::string& text, int& width, std::string& error) {
    char* end = nullptr;
    // strtol sets errno only when the value overflows, so errno is cleared first to keep an older
    // error from failing a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 ||
        value < min_waveform_width || value > max_waveform_width) {
        error = "--width takes a whole number of pixels from " +
                std::to_string(min_waveform_width) + " to " + std::to_string(max_waveform_width) +
                ", not \"" + text + "\"";
        return false;
    }
    // The range test above keeps the value well inside int, so this narrowing cannot change it.
    width = static_cast<int>(value);
    return true;
}

} // namespace

// The wav command takes no options and exactly one positional name. The given flag refuses a
// second name, and the final check refuses none at all before vetting the name against .wav.
bool parse_wav_options(const std::vector<std::string>& args, WavOptions& options, bool& help,
                       std::string& error) {
    bool given = false;
    const auto on_positional = [&](const std::string& argument, std::string& problem) {
        if (given) {
            problem = "unexpected argument \"" + argument + "\": name one WAV file";
            return false;
        }
        options.output = argument;
        given = true;
        return true;
    };
    // The option table passed below is empty, so this handler refuses anything it is given.
    const auto no_options = [](const std::string&, const std::string&, std::string&) {
        return false;
    };
    const auto check = [&](std::string& problem) {
        if (!given) {
            problem = "name the WAV file to write";
            return false;
        }
        return check_output_name(options.output, {"the song", "WAV", ".wav"}, problem);
    };
    // Only this parser passes a positional handler; the others leave it out.
    return walk_and_check(args, {}, help, error, no_options, check, on_positional);
}

bool parse_frame_options(const std::vector<std::string>& args, FrameOptions& options, bool& help,
                         std::string& error) {
    static constexpr std::array<OptionSpec, 6> table{{
        {"--time", nullptr, true},
        {"--position", nullptr, true},
        {"--output", "-o", true},
        {"--shader", nullptr, true},
        {"--pass", nullptr, true},
        {"--alpha", nullptr, false},
    }};
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        // options.position being set means a moment was already given by either option, so "--time
        // 5 --position 100" is refused as well as a repeated --time.
        if (name == "--time" || name == "--position") {
            if (options.position) {
                problem = "give the moment once, with --time or --position";
                return false;
            }
            // Only one of the two parsers fills its variable, so both start out defined.
            std::int32_t position = 0;
            double seconds = 0.0;
            if (name == "--time" ? !parse_seconds(value, seconds, problem)
                                 : !parse_position(value, position, problem)) {
                return false;
            }
            // Seconds are converted to sample frames here, so the stored position is in the same
            // unit whichever option gave it.
            options.position = name == "--time" ? position_at_seconds(seconds) : position;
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
        // The table's only remaining name is --pass, so it reaches this branch. --alpha takes no
        // value and is handled above.
        return parse_pass(value, options.pass, problem);
    };
    const auto check = [&](std::string& problem) {
        if (!options.position) {
            problem = "say which moment to draw, with --time SECONDS or --position FRAMES";
            return false;
        }
        return output.check(png_picture, "OUT.png", problem);
    };
    return walk_and_check(args, table, help, error, on_option, check);
}

// The sheet takes a list of moments capped at max_sheet_moments, an optional shader and a PNG
// output. The table's only name left for the final branch is --output.
bool parse_sheet_options(const std::vector<std::string>& args, SheetOptions& options, bool& help,
                         std::string& error) {
    static constexpr std::array<OptionSpec, 3> table{{
        {"--output", "-o", true},
        {"--times", nullptr, true},
        {"--shader", nullptr, true},
    }};
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--times") {
            if (!parse_time_list(value, options.times, problem)) {
                return false;
            }
            // For example, 300 moments give "--times lists 300 moments; one sheet holds at most
            // 256: make several sheets".
            if (options.times.size() > max_sheet_moments) {
                problem = "--times lists " + std::to_string(options.times.size()) +
                          " moments; one sheet holds at most " + std::to_string(max_sheet_moments) +
                          ": make several sheets";
                return false;
            }
            return true;
        }
        if (name == "--shader") {
            options.shader_path = value;
            return true;
        }
        return output.take(value);
    };
    const auto check = [&](std::string& problem) {
        // The default is filled in at the final check, after every argument is read, so a given
        // --times always wins over it.
        if (options.times.empty()) {
            parse_time_list(default_sheet_times, options.times, problem);
        }
        return output.check({"the sheet", "PNG", ".png"}, "SHEET.png", problem);
    };
    return walk_and_check(args, table, help, error, on_option, check);
}

bool parse_waveform_options(const std::vector<std::string>& args, WaveformOptions& options,
                            bool& help, std::string& error) {
    static constexpr std::array<OptionSpec, 4> table{{
        {"--output", "-o", true},
        {"--width", nullptr, true},
        {"--from", nullptr, true},
        {"--to", nullptr, true},
    }};
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--output") {
            return output.take(value);
        }
        if (name == "--width") {
            return parse_width(value, options.width, problem);
        }
        // Only --from and --to are left in the table, so both go to the range parser together with
        // their name.
        return parse_range_option(name, value, options.range, problem);
    };
    const auto check = [&](std::string& problem) {
        return output.check(png_picture, "OUT.png", problem);
    };
    return walk_and_check(args, table, help, error, on_option, check);
}
