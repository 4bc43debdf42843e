// intro-render wav: the song, exactly as the program plays it, as a WAV file.
#include "synth/patch_check.h"
#include "synth/render_song.h"
#include "synth/sound_buffer.h"
#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/command_options.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_report.h"
#include "tools/intro-render/wav_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "wav";

void print_help(std::FILE* out) {
    std::fprintf(out,
                 "usage: intro-render wav OUTPUT.wav\n\n"
                 "Renders the song and writes it as a 32-bit float stereo WAV at 44,100 Hz:\n"
                 "%u frames, the very samples the program plays. The file appears under its\n"
                 "name only once it is complete (there is no writing to standard output).\n",
                 kSongFrames);
}

} // namespace

int run_wav(int argc, char** argv) {
    WavOptions options;
    bool help = false;
    std::string error;
    if (!parse_wav_options(std::vector<std::string>(argv, argv + argc), options, help, error)) {
        std::fprintf(stderr, "intro-render wav: %s\n\n", error.c_str());
        print_help(stderr);
        return 2;
    }
    if (help) {
        print_help(stdout);
        return 0;
    }
    if (const auto fault = check_patch(the_song)) {
        return failure(command, "the song's patch is malformed: " + *fault);
    }

    const InterruptGuard interrupts(interrupted_line(command, options.output));
    // Open first, so that a bad path fails before the render.
    AtomicFile file;
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Rendering the song (%.1f s of audio)...\n",
                 static_cast<double>(kSongFrames) / kSampleRate);
    render_song(SoundBuffer);

    if (!write_float_wav(file.stream(), SoundBuffer, kSongFrames, 2, kSampleRate)) {
        return failure(command, "cannot write '" + options.output + "': the disk may be full");
    }
    if (!file.commit(error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Wrote %s: %u frames of 32-bit float stereo at %u Hz.\n",
                 options.output.c_str(), kSongFrames, kSampleRate);
    return 0;
}
