/*
 * Reads the wav command's arguments into WavOptions and writes its help. The output file may come
 * through -o or as the lone argument. Both paths run through one take lambda, which refuses a
 * second file either way, and the output is checked against the WAV description after the walk.
 */
#include "tools/intro-render/options/wav_options.h"

#include "synth/sound_buffer.h"
#include "tools/intro-render/options/option_walker.h"

#include <array>

namespace {

constexpr OutputFormat wav_song{"the song", "WAV", ".wav"};

const std::array<OptionSpec, 1>& wav_table() {
    static const std::array<OptionSpec, 1> table{{
        {"--output", "-o", "FILE",
         "where to write the WAV (*.wav); the file may also be named alone, as the command's "
         "one argument"},
    }};
    return table;
}

} // namespace

bool parse_wav_options(const std::vector<std::string>& args, WavOptions& options, bool& help,
                       std::string& error) {
    OutputOption output(options.output);
    // The file as -o gives it or as the one argument, as before -o existed; not both.
    const auto take = [&](const std::string& name, std::string& problem) {
        if (output.given()) {
            problem = "\"" + name + "\" would be a second WAV file: name one WAV file, with -o " +
                      "or as the argument";
            return false;
        }
        return output.take(name);
    };
    // The table holds only --output, so the name can be ignored: every option value is the file.
    const auto on_option = [&](const std::string&, const std::string& value, std::string& problem) {
        return take(value, problem);
    };
    const auto check = [&](std::string& problem) {
        return output.check(wav_song, "SONG.wav", problem);
    };
    // take is passed again as the handler for a bare argument, so "wav a.wav -o b.wav" fails at
    // whichever of the two comes second.
    return walk_and_check(args, wav_table(), help, error, on_option, check, take);
}

std::string wav_help() {
    return "usage: intro-render wav -o SONG.wav\n"
           "       intro-render wav SONG.wav\n"
           "\n"
           "Renders the song and writes it as a 32-bit float stereo WAV at 44,100 Hz:\n" +
           std::to_string(kSongFrames) +
           " frames, the very samples the program plays. The file appears under its\n"
           "name only once it is complete (there is no writing to standard output).\n"
           "\n" +
           options_help(wav_table(), false);
}
