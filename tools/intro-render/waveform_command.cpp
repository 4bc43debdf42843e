// intro-render waveform: a picture of the song (waveforms, spectrogram, time axis) as a PNG.
#include "synth/sound_buffer.h"
#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_line.h"
#include "tools/intro-render/options/command_report.h"
#include "tools/intro-render/options/waveform_options.h"
#include "tools/intro-render/png_file.h"
#include "tools/intro-render/song_picture.h"
#include "tools/intro-render/song_samples.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "waveform";

} // namespace

// Resolves the range to sample frames, renders the song through the range plus the spectrogram's
// reach, draws the picture and writes it as a PNG, then prints the range's ends as the picture
// labels them.
int run_waveform(int argc, char** argv) {
    WaveformOptions options;
    if (const auto exit_code = read_command_line(command, argc, argv, parse_waveform_options,
                                                 waveform_help, options)) {
        return *exit_code;
    }
    std::string error;
    SampleSpan span;
    // A range that cannot be resolved is a usage error, reported before any file is opened or any
    // audio rendered.
    if (!resolve_range(options.range, span, error)) {
        return usage_error(command, error);
    }

    const InterruptGuard interrupts(command, options.output);
    AtomicFile file;
    // Opened before the render, so a path that cannot take the file fails before the long work.
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    // The spectrogram's windows reach past the range's end into the song.
    const auto reach_end = static_cast<std::uint32_t>(
        std::min<std::size_t>(span.first + span.count + song_picture_reach_frames, kSongFrames));
    // reach_end is capped at kSongFrames because song_through refuses an end past the song; for a
    // range ending 10 frames before the song's end it is kSongFrames, and draw_song_picture reads
    // silence beyond what it is given.
    std::fprintf(stderr, "Rendering the song up to %.3f s...\n",
                 static_cast<double>(reach_end) / kSampleRate);
    std::span<const float> song;
    // song then starts at the song's first frame, which is where draw_song_picture expects its
    // samples to begin.
    if (!song_through(reach_end, song, error)) {
        return failure(command, error);
    }
    const SongPicture picture =
        draw_song_picture(song, span.first, span.count, kSampleRate, options.width);
    // The commit runs only when the PNG was written in full; if either step fails, the file never
    // appears under its name.
    if (!write_png(file.stream(), picture.width, picture.height, picture.rgba, false,
                   PngChannels::rgb, error) ||
        !file.commit(error)) {
        return failure(command, error);
    }
    // As the picture's time axis labels its ends.
    const auto [first, last] =
        time_axis_end_labels(static_cast<double>(span.first) / kSampleRate,
                             static_cast<double>(span.first + span.count) / kSampleRate);
    // The labels come from time_axis_end_labels with the same start and end seconds, so the
    // printed range matches the one drawn on the picture's axis.
    std::fprintf(stderr, "Wrote %s: %d x %d, %s to %s of the song.\n", options.output.c_str(),
                 picture.width, picture.height, first.c_str(), last.c_str());
    return 0;
}
