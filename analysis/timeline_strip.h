// The song's picture for the page's timeline: the whole song spread over a strip of `columns`
// columns and `height` rows, drawn as intro-render waveform draws it (same analysis, same
// colours) but compact: the left and right waveforms, each in a lane a quarter of the height,
// over the spectrogram in the rest. The strip is drawn a few columns at a time, as the song's
// rendering makes them final.
#pragma once

#include "analysis/song_analysis.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kTimelineMinHeight = 16;
inline constexpr int kTimelineMaxHeight = 512;
inline constexpr int kTimelineMaxColumns = 16'384;

// Where the parts of a strip `height` rows tall lie.
struct TimelineLayout {
    int lane_height;     // the left lane's rows start at 0, the right lane's at lane_height
    int spectrogram_top; // 2 x lane_height
    int spectrogram_rows;
};
TimelineLayout timeline_layout(int height);

// Whether a request to draw columns [first_column, first_column + column_count) of a strip
// `columns` wide and `height` tall lies within the bounds above and fits pixel_bytes.
bool timeline_request_fits(int first_column, int column_count, int columns, int height,
                           std::size_t pixel_bytes);

class TimelineStrip {
  public:
    explicit TimelineStrip(std::uint32_t sample_rate);

    // Draws columns [first_column, first_column + column_count) of the strip of song (the whole
    // song as interleaved stereo; silence where it is not rendered yet) into rgba: column_count
    // x height pixels, RGBA with alpha 255, row by row from the top. The request must fit
    // (timeline_request_fits with rgba's size).
    void draw(std::span<const float> song, int first_column, int column_count, int columns,
              int height, std::span<std::uint8_t> rgba);

  private:
    SongSpectrum spectrum_;
};

// How many of the strip's first columns are final once the song's first rendered_frames of
// song_frames are: a column's waveform reads its own frames, its spectrum the song up to
// song_picture_reach_frames past its middle. All of them once the whole song is rendered.
int timeline_ready_columns(std::size_t rendered_frames, std::size_t song_frames, int columns);
