// A picture of the song for judging a change to the patch without listening: the left and right
// waveforms (the lowest and highest sample under each column, with the RMS inside) on an
// amplitude scale in dBFS, a spectrogram on a logarithmic frequency scale below them with a
// colour legend, and a time axis in seconds.
#pragma once

#include "analysis/song_analysis.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SongPictureLayout {
    static constexpr int margin = 8;
    static constexpr int label_width = 84;  // lane names, dBFS and frequency labels
    static constexpr int lane_height = 100; // one waveform lane per channel
    static constexpr int gap = 6;
    static constexpr int spectrogram_height = 256;
    static constexpr int axis_height = 30;
    static constexpr int legend_height = 30;
    static constexpr double lowest_hz = kLowestHz;
    static constexpr double highest_hz = kHighestHz;

    static constexpr int left = margin + label_width; // first column of the plots
    static constexpr int lane_top(int channel) { return margin + channel * (lane_height + gap); }
    static constexpr int spectrogram_top = margin + 2 * (lane_height + gap);
    static constexpr int axis_top = spectrogram_top + spectrogram_height;
    static constexpr int legend_top = axis_top + axis_height;
    static constexpr int height = legend_top + legend_height + margin;
    static constexpr int width_for(int plot_width) { return left + plot_width + margin; }
};

struct SongPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
};

// Draws frames [first_frame, first_frame + frame_count) of song (interleaved stereo, left first,
// starting at the song's first frame) at sample_rate frames per second over plot_width columns
// (at least 1). The waveforms show only the range; the spectrogram's windows also read the
// song's samples around it, song_picture_reach_frames either way (silence where song ends), so
// that a range drawn alone looks as it does inside the whole song.
SongPicture draw_song_picture(std::span<const float> song, std::size_t first_frame,
                              std::size_t frame_count, std::uint32_t sample_rate, int plot_width);

// The labels at the two ends of the time axis, "12.500 s": three decimals, or as many more as
// it takes to tell the two apart (a range from 30 s to 30.00002 s has two different labels).
std::array<std::string, 2> time_axis_end_labels(double start_seconds, double end_seconds);
