/*
 * Reads the waveform command's arguments into WaveformOptions and writes its help. A static table
 * of four options feeds both the argument walk and the help text. --output, --width and the range
 * options fill the struct, and the PNG output is checked once the walk is done.
 */
#include "tools/intro-render/options/waveform_options.h"

#include "tools/intro-render/options/number_parser.h"
#include "tools/intro-render/options/option_walker.h"

#include <array>

namespace {

// Zero decimals: a whole number of columns from min_waveform_width to max_waveform_width, read
// straight into the int width.
constexpr NumberRule width_rule{"--width", "a whole number of pixels", min_waveform_width,
                                max_waveform_width, 0};

// A static local because its --width and --to lines are built at run time from the limits and
// song_end_text; it is made once, on the first call.
const std::array<OptionSpec, 4>& waveform_table() {
    static const std::array<OptionSpec, 4> table{{
        {"--output", "-o", "FILE", "where to write the PNG (*.png; not standard output)"},
        {"--width", nullptr, "PIXELS",
         "columns of the plots, " + std::to_string(min_waveform_width) + " to " +
             std::to_string(max_waveform_width) + " (default " +
             std::to_string(default_waveform_width) + ")"},
        {"--from", nullptr, "SECONDS", "start of the range (default 0)"},
        {"--to", nullptr, "SECONDS",
         "end of the range, at most " + song_end_text() + " (default the song's end)"},
    }};
    return table;
}

} // namespace

bool parse_waveform_options(const std::vector<std::string>& args, WaveformOptions& options,
                            bool& help, std::string& error) {
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--output") {
            return output.take(value);
        }
        if (name == "--width") {
            return parse_number(value, width_rule, options.width, problem);
        }
        // Only --from and --to can arrive here; any other name would come back as an internal
        // error from parse_range_option.
        return parse_range_option(name, value, options.range, problem);
    };
    const auto check = [&](std::string& problem) {
        return output.check({"the picture", "PNG", ".png"}, "OUT.png", problem);
    };
    return walk_and_check(args, waveform_table(), help, error, on_option, check);
}

// The help's option lines come from the same table the parser walks, so the two cannot drift
// apart.
std::string waveform_help() {
    return "usage: intro-render waveform -o OUT.png [--width PIXELS] [--from SECONDS] [--to "
           "SECONDS]\n"
           "\n"
           "Renders the song and draws it: the left and right waveforms (lowest and highest "
           "sample\n"
           "of each column, RMS inside, red marks where a sample passes full scale) on a dBFS\n"
           "scale, a spectrogram from 30 Hz to 20 kHz on a logarithmic scale below them with its\n"
           "colour legend in dBFS, and a time axis in seconds.\n"
           "Compare the picture before and after a change to the patch to see what the change\n"
           "did. The file appears under its name only once it is complete.\n"
           "\n" +
           options_help(waveform_table(), true);
}
