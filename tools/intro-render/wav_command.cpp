// intro-render wav: the song, exactly as the program plays it, as a WAV file.
#include "synth/patch_check.h"
#include "synth/render_song.h"
#include "synth/song_time.h"
#include "synth/sound_buffer.h"
#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_line.h"
#include "tools/intro-render/options/wav_options.h"
#include "tools/intro-render/wav_file.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* command = "wav";

} // namespace

// An exit code from read_command_line means the command line already settled the outcome, so it is
// returned as it is.
int run_wav(int argc, char** argv) {
    WavOptions options;
    if (const auto exit_code =
            read_command_line(command, argc, argv, parse_wav_options, wav_help, options)) {
        return *exit_code;
    }
    // The patch is checked before the output is opened, so a malformed patch leaves no file
    // behind.
    if (const auto fault = check_patch(the_song)) {
        return failure(command, "the song's patch is malformed: " + *fault);
    }

    // Held for the rest of the command, so an interrupt during the render or the write is handled
    // by the guard for this output name.
    const InterruptGuard interrupts(command, options.output);
    // Open first, so that a bad path fails before the render.
    AtomicFile file;
    std::string error;
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Rendering the song (%.1f s of audio)...\n", kSongSeconds);
    // Fills SoundBuffer with the whole song, kSongFrames interleaved stereo frames, which the
    // write below reads.
    render_song(SoundBuffer);

    // The song is written with no trailing silence.
    if (!write_float_wav(file.stream(), SoundBuffer, kSongFrames, 2, kSampleRate)) {
        return failure(command, "cannot write '" + options.output + "': the disk may be full");
    }
    // On any earlier return the file is never committed, so nothing appears under the output name.
    if (!file.commit(error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Wrote %s: %u frames of 32-bit float stereo at %u Hz.\n",
                 options.output.c_str(), kSongFrames, kSampleRate);
    return 0;
}
