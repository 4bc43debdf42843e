// intro-render waveform: a picture of the song (waveforms, spectrogram, time axis) as a PNG.
#include "synth/sound_buffer.h"
#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/command_options.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_line.h"
#include "tools/intro-render/options/command_report.h"
#include "tools/intro-render/png_file.h"
#include "tools/intro-render/song_picture.h"
#include "tools/intro-render/song_samples.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "waveform";

void print_usage() {
    std::printf(
        "usage: intro-render waveform -o OUT.png [--width PIXELS] [--from SECONDS] [--to "
        "SECONDS]\n"
        "\n"
        "Renders the song and draws it: the left and right waveforms (lowest and highest sample\n"
        "of each column, RMS inside, red marks where a sample passes full scale) on a dBFS\n"
        "scale, a spectrogram from 30 Hz to 20 kHz on a logarithmic scale below them with its\n"
        "colour legend in dBFS, and a time axis in seconds.\n"
        "Compare the picture before and after a change to the patch to see what the change\n"
        "did. The file appears under its name only once it is complete.\n"
        "\n"
        "  -o, --output FILE  where to write the PNG (*.png; not standard output)\n"
        "  --width PIXELS     columns of the plots, %d to %d (default %d)\n"
        "  --from SECONDS     start of the range (default 0)\n"
        "  --to SECONDS       end of the range, at most %s (default the song's end)\n"
        "  -h, --help         show this text\n",
        min_waveform_width, max_waveform_width, default_waveform_width, song_end_text().c_str());
}

} // namespace

int run_waveform(int argc, char** argv) {
    WaveformOptions options;
    if (const auto exit_code =
            read_command_line(command, argc, argv, parse_waveform_options, print_usage, options)) {
        return *exit_code;
    }
    std::string error;
    SampleSpan span;
    if (!resolve_range(options.range, span, error)) {
        return usage_error(command, error);
    }

    const InterruptGuard interrupts(interrupted_line(command, options.output));
    AtomicFile file;
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    // The spectrogram's windows reach past the range's end into the song.
    const auto reach_end = static_cast<std::uint32_t>(
        std::min<std::size_t>(span.first + span.count + song_picture_reach_frames, kSongFrames));
    std::fprintf(stderr, "Rendering the song up to %.3f s...\n",
                 static_cast<double>(reach_end) / kSampleRate);
    std::span<const float> song;
    if (!song_through(reach_end, song, error)) {
        return failure(command, error);
    }
    const SongPicture picture =
        draw_song_picture(song, span.first, span.count, kSampleRate, options.width);
    if (!write_png(file.stream(), picture.width, picture.height, picture.rgba, false,
                   PngChannels::rgb, error) ||
        !file.commit(error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Wrote %s: %d x %d, %.3f s to %.3f s of the song.\n",
                 options.output.c_str(), picture.width, picture.height,
                 static_cast<double>(span.first) / kSampleRate,
                 static_cast<double>(span.first + span.count) / kSampleRate);
    return 0;
}
