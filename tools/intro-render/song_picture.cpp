/*
 * Draws a picture of a stretch of stereo song into an RGBA buffer: two waveform lanes with dBFS
 * scales, a log-frequency spectrogram with labels, its colour legend and a time axis. A small
 * Canvas holds the pixels, clips every write to the picture and prints text in the caption font.
 * draw_song_picture clamps the range to the song, runs each drawing step on the one canvas and
 * then moves the pixels out. The time axis runs after the waveforms because its grid dots only
 * touch pixels that still show the lane background.
 */
#include "tools/intro-render/song_picture.h"

#include "tools/intro-render/caption_font.h"
#include "tools/intro-render/options/decimal_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

using Layout = SongPictureLayout;
using Colour = PixelColour;

constexpr Colour background{24, 24, 28};
constexpr Colour grid_line{40, 40, 50};
constexpr Colour ink{220, 220, 220};

// At scale 2 each glyph pixel is drawn as a 2 × 2 block.
constexpr int text_scale = 2;

class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255) {
        fill(0, 0, width, height, background);
    }

    void set(int x, int y, const Colour& colour) {
        // Writes outside the picture are dropped, so fill and text may reach past any edge.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return;
        }
        std::uint8_t* pixel =
            &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(x)) *
                     4];
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
    }

    bool is(int x, int y, const Colour& colour) const {
        // Outside the picture no colour matches.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return false;
        }
        const std::uint8_t* pixel =
            &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(x)) *
                     4];
        return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
    }

    void fill(int x, int y, int w, int h, const Colour& colour) {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                set(column, row, colour);
            }
        }
    }

    // Text in the caption font; `right` aligns its right edge at x instead of its left.
    void text(int x, int top, const std::string& line, int scale, bool right = false) {
        const int advance = (glyph_width + 1) * scale;
        // For right alignment the last glyph ends at x: n × advance covers n glyphs and n gaps,
        // and adding back one scale drops the trailing gap.
        int left = right ? x - static_cast<int>(line.size()) * advance + scale : x;
        for (const char c : line) {
            const Glyph glyph = caption_glyph(c);
            for (int row = 0; row < glyph_height; ++row) {
                for (int column = 0; column < glyph_width; ++column) {
                    // Each glyph row is a bit mask whose highest used bit is the leftmost column.
                    if ((glyph[static_cast<std::size_t>(row)] >> (glyph_width - 1 - column)) & 1) {
                        fill(left + column * scale, top + row * scale, scale, scale, ink);
                    }
                }
            }
            left += advance;
        }
    }

    static int text_width(const std::string& line, int scale) {
        // Glyphs and the gaps between them, without a trailing gap, which matches the
        // right-aligned placement in text.
        return static_cast<int>(line.size()) * (glyph_width + 1) * scale - scale;
    }

    // Moves the pixels out; the canvas holds nothing afterwards.
    std::vector<std::uint8_t> take() { return std::move(pixels_); }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// The row of a lane for a sample value, full scale at its edges.
int lane_row(int channel, double value) {
    return Layout::lane_top(channel) + amplitude_row(value, Layout::lane_height);
}

void draw_waveforms(Canvas& canvas, std::span<const float> stereo, int columns) {
    const std::size_t frames = stereo.size() / 2;
    for (int channel = 0; channel < 2; ++channel) {
        const int top = Layout::lane_top(channel);
        canvas.fill(Layout::left, top, columns, Layout::lane_height, kLaneBackground);
        canvas.fill(Layout::left, top + Layout::lane_height / 2, columns, 1, kCentreLine);
        // With no frames, the lane keeps only its background and centre line.
        for (int column = 0; column < columns && frames > 0; ++column) {
            const WaveColumn wave =
                wave_column(stereo, channel, column_frames(column, columns, frames));
            const WaveRows rows = wave_rows(wave, Layout::lane_height);
            const int x = Layout::left + column;
            canvas.fill(x, top + rows.peak_top, 1, rows.peak_bottom - rows.peak_top + 1,
                        kPeakColour);
            canvas.fill(x, top + rows.rms_top, 1, rows.rms_bottom - rows.rms_top + 1, kRmsColour);
            if (wave.clipped) {
                // A clipped column gets 3-pixel marks at both the top and the bottom edge of the
                // lane.
                canvas.fill(x, top, 1, 3, kClipColour);
                canvas.fill(x, top + Layout::lane_height - 3, 1, 3, kClipColour);
            }
        }
    }
}

// Each lane's name and its amplitude scale: 0, -6 and -20 dBFS on both sides of the centre.
void draw_lane_scales(Canvas& canvas) {
    // 0.501 is −6 dBFS (20 log10 0.501 ≈ −6.0) and 0.1 is −20 dBFS.
    constexpr std::array<std::pair<int, double>, 3> marks{{{0, 1.0}, {-6, 0.501}, {-20, 0.1}}};
    for (int channel = 0; channel < 2; ++channel) {
        const int top = Layout::lane_top(channel);
        canvas.text(Layout::margin, top, channel == 0 ? "L" : "R", text_scale);
        canvas.text(Layout::margin, top + glyph_height * text_scale + 4, "dBFS", 1);
        for (const auto& [db, amplitude] : marks) {
            for (const double sign : {1.0, -1.0}) {
                canvas.fill(Layout::left - 4, lane_row(channel, sign * amplitude), 4, 1, ink);
            }
            const int label_height = glyph_height * text_scale;
            // Labels go only on the upper half, each centred on its tick but kept between the
            // lane's top and its centre line.
            const int y = std::clamp(lane_row(channel, amplitude) - label_height / 2, top,
                                     top + Layout::lane_height / 2 - label_height);
            canvas.text(Layout::left - 6, y, std::to_string(db), text_scale, true);
        }
    }
}

void draw_spectrogram(Canvas& canvas, std::span<const float> song, std::size_t first_frame,
                      std::size_t frame_count, std::uint32_t sample_rate, int columns) {
    SongSpectrum spectrum(sample_rate);
    for (int column = 0; column < columns; ++column) {
        // The centre of the column within the range: with 441000 frames over 1600 columns, column
        // 0 is analysed 138 frames after first_frame.
        const double centre_in_range = (column + 0.5) * static_cast<double>(frame_count) / columns;
        // analyse gets the whole song and an absolute frame, not the range's subspan.
        spectrum.analyse(song, static_cast<long long>(first_frame) + std::llround(centre_in_range));
        for (int row = 0; row < Layout::spectrogram_height; ++row) {
            // Row r covers the band between row_frequency(r + 1) and row_frequency(r).
            const double upper = row_frequency(row, Layout::spectrogram_height);
            const double lower = row_frequency(row + 1, Layout::spectrogram_height);
            canvas.set(Layout::left + column, Layout::spectrogram_top + row,
                       heat(heat_level(spectrum.level_db(lower, upper))));
        }
    }
    // Frequency labels on the left.
    for (const auto& [hz, label] :
         {std::pair{100.0, "100 Hz"}, std::pair{1000.0, "1 kHz"}, std::pair{10000.0, "10 kHz"}}) {
        // Position on the log scale, 0 at lowest_hz and 1 at highest_hz; y counts down from the
        // top, hence 1 − fraction.
        const double fraction =
            std::log(hz / Layout::lowest_hz) / std::log(Layout::highest_hz / Layout::lowest_hz);
        const int y = Layout::spectrogram_top +
                      static_cast<int>(std::lround((1.0 - fraction) * Layout::spectrogram_height));
        canvas.fill(Layout::left - 4, y, 4, 1, ink);
        canvas.text(Layout::left - 6, y - glyph_height * text_scale / 2, label, text_scale, true);
    }
}

// Under the time axis: the colours of the spectrogram from the floor to full scale.
void draw_legend(Canvas& canvas, int columns) {
    const int width = std::min(columns, 300);
    const int top = Layout::legend_top + 4;
    for (int x = 0; x < width; ++x) {
        // Runs from 0 to 1 across the bar; max keeps a one-pixel bar from dividing by zero.
        const double level = static_cast<double>(x) / std::max(width - 1, 1);
        canvas.fill(Layout::left + x, top, 1, 8, heat(level));
    }
    canvas.text(Layout::left - 6, top, "dBFS", 1, true);
    const int label_top = top + 11;
    canvas.text(Layout::left, label_top, std::to_string(static_cast<int>(kFloorDb)), 1);
    canvas.text(Layout::left + width, label_top, "0", 1, true);
    // The middle label needs room between the two end labels, so it appears only from 120 pixels
    // up.
    if (width >= 120) {
        const std::string middle = std::to_string(static_cast<int>(kFloorDb / 2));
        canvas.text(Layout::left + width / 2 - Canvas::text_width(middle, 1) / 2, label_top, middle,
                    1);
    }
}

struct TickStep {
    double seconds;
    int decimals;
};

std::string time_label(double seconds, int decimals) {
    return fixed_decimal(seconds, decimals) + " s";
}

// The finest step whose labels fit between the ticks.
std::optional<TickStep> tick_step(double seconds, int columns, int scale) {
    constexpr std::array<TickStep, 19> steps{{{0.001, 3},
                                              {0.002, 3},
                                              {0.005, 3},
                                              {0.01, 2},
                                              {0.02, 2},
                                              {0.05, 2},
                                              {0.1, 1},
                                              {0.2, 1},
                                              {0.5, 1},
                                              {1.0, 0},
                                              {2.0, 0},
                                              {5.0, 0},
                                              {10.0, 0},
                                              {15.0, 0},
                                              {20.0, 0},
                                              {30.0, 0},
                                              {60.0, 0},
                                              {120.0, 0},
                                              {300.0, 0}}};
    for (const TickStep& step : steps) {
        // Labels are measured as for 99 s at this step's decimals.
        const int label = Canvas::text_width(time_label(99.0, step.decimals), scale);
        // step.seconds / seconds × columns is the tick spacing in pixels, and it must leave 12
        // pixels beyond a label. The steps rise, so the first fit is the finest; a range too dense
        // even for 300 s gets no ticks.
        if (step.seconds / seconds * columns >= label + 12) {
            return step;
        }
    }
    return std::nullopt;
}

// Both ends are always labelled (time_axis_end_labels); ticks between them at a round step,
// labelled where the label has room.
void draw_time_axis(Canvas& canvas, double start_seconds, double seconds, int columns) {
    // Plots narrower than 320 columns use single-size text.
    const int scale = columns >= 320 ? text_scale : 1;
    const int label_top = Layout::axis_top + 10;
    canvas.fill(Layout::left, Layout::axis_top, columns, 1, ink);
    const auto x_of = [&](double t) {
        return Layout::left +
               std::min(static_cast<int>(std::lround((t - start_seconds) / seconds * columns)),
                        columns - 1);
    };
    const auto mark = [&](int x) {
        // A faint dotted line behind the waveforms makes the ticks easy to follow up.
        for (int channel = 0; channel < 2; ++channel) {
            const int top = Layout::lane_top(channel);
            for (int y = top; y < top + Layout::lane_height; y += 2) {
                // Dots every second pixel, and only where the lane background shows, so waveform
                // pixels stay untouched.
                if (canvas.is(x, y, kLaneBackground)) {
                    canvas.set(x, y, grid_line);
                }
            }
        }
        canvas.fill(x, Layout::axis_top, 1, 6, ink);
    };
    const auto [first, last] = time_axis_end_labels(start_seconds, start_seconds + seconds);
    mark(Layout::left);
    mark(Layout::left + columns - 1);
    canvas.text(Layout::left, label_top, first, scale);
    canvas.text(Layout::left + columns, label_top, last, scale, true);
    // free_from and free_to keep 8 pixels clear of the end labels; inner labels must fit between
    // them.
    int free_from = Layout::left + Canvas::text_width(first, scale) + 8;
    const int free_to = Layout::left + columns - Canvas::text_width(last, scale) - 8;

    const std::optional<TickStep> step = tick_step(seconds, columns, scale);
    if (!step) {
        return;
    }
    const double end = start_seconds + seconds;
    // The epsilon keeps a tick that the start sits on: 1.1 / 0.1 gives 11.000000000000002, whose
    // plain ceiling 12 would skip the 1.1 s tick. The same tolerance applies at the end.
    for (long long n = static_cast<long long>(std::ceil(start_seconds / step->seconds - 1e-9));;
         ++n) {
        const double tick = static_cast<double>(n) * step->seconds;
        if (tick > end + 1e-9) {
            break;
        }
        const int x = x_of(tick);
        mark(x);
        const std::string label = time_label(tick, step->decimals);
        const int width = Canvas::text_width(label, scale);
        const int left = x - width / 2;
        // Every tick is marked, but only labels that fit without crowding the previous one are
        // written; free_from then moves 8 pixels past this label.
        if (left >= free_from && left + width <= free_to) {
            canvas.text(left, label_top, label, scale);
            free_from = left + width + 8;
        }
    }
}

} // namespace

SongPicture draw_song_picture(std::span<const float> song, std::size_t first_frame,
                              std::size_t frame_count, std::uint32_t sample_rate, int plot_width) {
    // At least one column, so the layout and every division by columns stay defined.
    const int columns = std::max(plot_width, 1);
    SongPicture picture;
    picture.width = Layout::width_for(columns);
    picture.height = Layout::height;
    Canvas canvas(picture.width, picture.height);
    const std::size_t song_frames = song.size() / 2;
    const std::size_t first = std::min(first_frame, song_frames);
    // first and count are clamped to the song, so a range past its end yields fewer frames or
    // none, and the subspan stays inside the song.
    const std::size_t count = std::min(frame_count, song_frames - first);
    draw_waveforms(canvas, song.subspan(2 * first, 2 * count), columns);
    draw_lane_scales(canvas);
    draw_spectrogram(canvas, song, first, count, sample_rate, columns);
    draw_legend(canvas, columns);
    const double seconds = static_cast<double>(count) / sample_rate;
    // An empty range draws no time axis, which would divide by seconds.
    if (seconds > 0.0) {
        draw_time_axis(canvas, static_cast<double>(first) / sample_rate, seconds, columns);
    }
    picture.rgba = canvas.take();
    return picture;
}

std::array<std::string, 2> time_axis_end_labels(double start_seconds, double end_seconds) {
    const double ends[] = {start_seconds, end_seconds};
    // Both labels share one decimal count, chosen from both ends by decimals_to_tell_apart, so
    // start and end are written alike.
    const int decimals = decimals_to_tell_apart(ends, 3);
    return {time_label(start_seconds, decimals), time_label(end_seconds, decimals)};
}
