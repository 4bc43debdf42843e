/*
 * Draws the timeline strip column by column. For each column, the two channels' waveforms come
 * from wave_column and wave_rows over the column's frames, and its spectrogram comes from one
 * SongSpectrum analysis at the column's middle frame, read between logarithmic row boundaries.
 * StripPixels writes into the caller's RGBA buffer, which holds only the requested columns.
 * timeline_ready_columns uses the same column ranges and centres to tell which columns can no
 * longer change.
 */
#include "analysis/timeline_strip.h"

#include <algorithm>
#include <cmath>

namespace {

// The frame at the middle of a column, where its spectrum is taken: as the waveform picture
// takes it for a range from the song's start.
long long column_centre(int column, int columns, std::size_t song_frames) {
    // llround rounds half away from zero: with 441,000 frames over 100 columns, column 0's middle
    // is 0.5 × 4,410 = 2,205.
    return std::llround((column + 0.5) * static_cast<double>(song_frames) / columns);
}

class StripPixels {
  public:
    StripPixels(std::span<std::uint8_t> rgba, int width) : rgba_(rgba), width_(width) {}

    void set(int x, int y, const PixelColour& colour) {
        // Pixels lie row by row, four bytes each; x must stay below width_ and y within the
        // buffer's rows, as nothing here checks them.
        std::uint8_t* pixel =
            &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)) *
                   4];
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
        pixel[3] = 255;
    }

    void column(int x, int from_row, int to_row, const PixelColour& colour) {
        // Both rows are included; nothing is painted when from_row is greater than to_row.
        for (int y = from_row; y <= to_row; ++y) {
            set(x, y, colour);
        }
    }

  private:
    std::span<std::uint8_t> rgba_;
    int width_;
};

void draw_lane(StripPixels& pixels, int x, int top, int height, const WaveColumn& wave) {
    const WaveRows rows = wave_rows(wave, height);
    // Order matters, since each paint covers the last: the centre line shows only outside the
    // peaks, the RMS lies over the peaks, and the clip marks take the lane's first and last rows.
    pixels.column(x, top, top + height - 1, kLaneBackground);
    pixels.set(x, top + height / 2, kCentreLine);
    pixels.column(x, top + rows.peak_top, top + rows.peak_bottom, kPeakColour);
    pixels.column(x, top + rows.rms_top, top + rows.rms_bottom, kRmsColour);
    if (wave.clipped) {
        pixels.set(x, top, kClipColour);
        pixels.set(x, top + height - 1, kClipColour);
    }
}

} // namespace

TimelineLayout timeline_layout(int height) {
    // Height 17 gives lanes of 4 rows and 9 spectrogram rows from row 8.
    const int lane = height / 4;
    return {lane, 2 * lane, height - 2 * lane};
}

bool timeline_request_fits(int first_column, int column_count, int columns, int height,
                           std::size_t pixel_bytes) {
    // The column bound is a difference, so first_column + column_count is never formed; the
    // product is reached only within the bounds, at most 4 × 16,384 × 512.
    return columns >= 1 && columns <= kTimelineMaxColumns && height >= kTimelineMinHeight &&
           height <= kTimelineMaxHeight && first_column >= 0 && column_count >= 1 &&
           column_count <= columns - first_column &&
           std::size_t{4} * static_cast<std::size_t>(column_count) *
                   static_cast<std::size_t>(height) <=
               pixel_bytes;
}

TimelineStrip::TimelineStrip(std::uint32_t sample_rate) : spectrum_(sample_rate) {}

void TimelineStrip::draw(std::span<const float> song, int first_column, int column_count,
                         int columns, int height, std::span<std::uint8_t> rgba) {
    const std::size_t song_frames = song.size() / 2;
    const TimelineLayout layout = timeline_layout(height);
    // The buffer's width is column_count, so x counts from the request's first column.
    StripPixels pixels(rgba, column_count);
    for (int x = 0; x < column_count; ++x) {
        const int column = first_column + x;
        const ColumnFrames range = column_frames(column, columns, song_frames);
        for (int channel = 0; channel < 2; ++channel) {
            draw_lane(pixels, x, channel * layout.lane_height, layout.lane_height,
                      wave_column(song, channel, range));
        }
        spectrum_.analyse(song, column_centre(column, columns, song_frames));
        for (int row = 0; row < layout.spectrogram_rows; ++row) {
            // Row 0 is the top, so a row's upper bound is the higher frequency, shared with the
            // row above.
            const double upper = row_frequency(row, layout.spectrogram_rows);
            const double lower = row_frequency(row + 1, layout.spectrogram_rows);
            pixels.set(x, layout.spectrogram_top + row,
                       heat(heat_level(spectrum_.level_db(lower, upper))));
        }
    }
}

int timeline_ready_columns(std::size_t rendered_frames, std::size_t song_frames, int columns) {
    if (rendered_frames >= song_frames) {
        return columns;
    }
    int ready = 0;
    // Both ends grow with the column, so the first column that is not ready ends the count; column
    // 0 of 100 over 441,000 frames needs 2,205 + 8,192 = 10,397 rendered frames.
    for (; ready < columns; ++ready) {
        const std::size_t waveform_end = column_frames(ready, columns, song_frames).end;
        const auto spectrum_end =
            static_cast<std::size_t>(column_centre(ready, columns, song_frames) +
                                     static_cast<long long>(song_picture_reach_frames));
        if (std::max(waveform_end, spectrum_end) > rendered_frames) {
            break;
        }
    }
    return ready;
}
