#include "tools/intro-render/song_picture.h"

#include "tools/intro-render/caption_font.h"
#include "tools/intro-render/options/decimal_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <string>

namespace {

using Layout = SongPictureLayout;
using Colour = std::array<std::uint8_t, 3>;

constexpr Colour background{24, 24, 28};
constexpr Colour lane_background{12, 12, 16};
constexpr Colour centre_line{60, 60, 70};
constexpr Colour grid_line{40, 40, 50};
constexpr Colour peak_colour{70, 140, 210};
constexpr Colour rms_colour{160, 210, 250};
constexpr Colour clip_colour{240, 60, 50};
constexpr Colour ink{220, 220, 220};

constexpr double floor_db = -96.0;
constexpr int text_scale = 2;

// The spectrogram: 4096-point windows (10.8 Hz bins) for most of it; below 150 Hz, where the
// logarithmic rows are narrower than those bins, windows four times as long taken from the
// signal decimated by 8, so that a low note does not smear over an octave.
constexpr int fft_size = 4096;
constexpr int low_fft_size = 2048;
constexpr int decimation = 8;
constexpr double low_band_hz = 150.0;
static_assert(std::size_t{low_fft_size} * decimation / 2 == song_picture_reach_frames);

class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255) {
        fill(0, 0, width, height, background);
    }

    void set(int x, int y, const Colour& colour) {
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
        int left = right ? x - static_cast<int>(line.size()) * advance + scale : x;
        for (const char c : line) {
            const Glyph glyph = caption_glyph(c);
            for (int row = 0; row < glyph_height; ++row) {
                for (int column = 0; column < glyph_width; ++column) {
                    if ((glyph[static_cast<std::size_t>(row)] >> (glyph_width - 1 - column)) & 1) {
                        fill(left + column * scale, top + row * scale, scale, scale, ink);
                    }
                }
            }
            left += advance;
        }
    }

    static int text_width(const std::string& line, int scale) {
        return static_cast<int>(line.size()) * (glyph_width + 1) * scale - scale;
    }

    std::vector<std::uint8_t> take() { return std::move(pixels_); }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> twiddle(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

// Black through blue, magenta and orange to pale yellow as the level rises from the floor to
// full scale.
Colour heat(double level) {
    constexpr std::array<std::array<double, 3>, 5> stops{
        {{0, 0, 0}, {20, 20, 110}, {150, 30, 140}, {240, 120, 30}, {255, 250, 190}}};
    const double position = std::clamp(level, 0.0, 1.0) * (stops.size() - 1);
    const std::size_t index = std::min(static_cast<std::size_t>(position), stops.size() - 2);
    const double t = position - static_cast<double>(index);
    Colour colour{};
    for (std::size_t c = 0; c < 3; ++c) {
        colour[c] = static_cast<std::uint8_t>(
            std::lround(stops[index][c] + (stops[index + 1][c] - stops[index][c]) * t));
    }
    return colour;
}

struct ColumnRange {
    std::size_t first;
    std::size_t end;
};

ColumnRange column_frames(int column, int columns, std::size_t frames) {
    const auto at = [&](int c) {
        return static_cast<std::size_t>(static_cast<double>(frames) * c / columns);
    };
    ColumnRange range{at(column), at(column + 1)};
    range.end = std::max(range.end, std::min(range.first + 1, frames));
    return range;
}

// The row of a lane for a sample value, full scale at its edges.
int lane_row(int channel, double value) {
    const int half = Layout::lane_height / 2;
    return Layout::lane_top(channel) + half -
           static_cast<int>(std::lround(std::clamp(value, -1.0, 1.0) * (half - 1)));
}

void draw_waveforms(Canvas& canvas, std::span<const float> stereo, int columns) {
    const std::size_t frames = stereo.size() / 2;
    for (int channel = 0; channel < 2; ++channel) {
        const int top = Layout::lane_top(channel);
        canvas.fill(Layout::left, top, columns, Layout::lane_height, lane_background);
        canvas.fill(Layout::left, top + Layout::lane_height / 2, columns, 1, centre_line);
        const auto row_of = [channel](double value) { return lane_row(channel, value); };
        for (int column = 0; column < columns && frames > 0; ++column) {
            const ColumnRange range = column_frames(column, columns, frames);
            double low = 0.0;
            double high = 0.0;
            double energy = 0.0;
            bool clipped = false;
            for (std::size_t f = range.first; f < range.end; ++f) {
                const double value = stereo[2 * f + static_cast<std::size_t>(channel)];
                low = std::min(low, value);
                high = std::max(high, value);
                energy += value * value;
                clipped = clipped || std::fabs(value) > 1.0;
            }
            const double rms = std::sqrt(energy / static_cast<double>(range.end - range.first));
            const int x = Layout::left + column;
            for (int y = row_of(high); y <= row_of(low); ++y) {
                canvas.set(x, y, peak_colour);
            }
            for (int y = row_of(std::min(rms, high)); y <= row_of(std::max(-rms, low)); ++y) {
                canvas.set(x, y, rms_colour);
            }
            if (clipped) {
                canvas.fill(x, top, 1, 3, clip_colour);
                canvas.fill(x, top + Layout::lane_height - 3, 1, 3, clip_colour);
            }
        }
    }
}

// Each lane's name and its amplitude scale: 0, -6 and -20 dBFS on both sides of the centre.
void draw_lane_scales(Canvas& canvas) {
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
            const int y = std::clamp(lane_row(channel, amplitude) - label_height / 2, top,
                                     top + Layout::lane_height / 2 - label_height);
            canvas.text(Layout::left - 6, y, std::to_string(db), text_scale, true);
        }
    }
}

double row_frequency(double row_from_top) {
    const double fraction = 1.0 - row_from_top / Layout::spectrogram_height;
    return Layout::lowest_hz * std::pow(Layout::highest_hz / Layout::lowest_hz, fraction);
}

// The spectrum of one analysis window: magnitudes relative to a full-scale sine.
class WindowSpectrum {
  public:
    WindowSpectrum(int size, double rate)
        : data_(static_cast<std::size_t>(size)), window_(data_.size()), bin_hz_(rate / size) {
        for (std::size_t i = 0; i < window_.size(); ++i) {
            window_[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(window_.size()));
        }
    }

    // Windows the samples given by sample(i) for i in [0, size) and transforms them.
    template <typename Sample> void analyse(Sample sample) {
        for (std::size_t i = 0; i < data_.size(); ++i) {
            data_[i] = sample(i) * window_[i];
        }
        fft(data_);
    }

    // The level in dB of the loudest bin within [lower_hz, upper_hz], or of the nearest bin
    // where the band is narrower than a bin.
    double level_db(double lower_hz, double upper_hz) const {
        const double upper = upper_hz / bin_hz_;
        const double lower = lower_hz / bin_hz_;
        std::size_t bin = static_cast<std::size_t>(std::lround(0.5 * (lower + upper)));
        const std::size_t last = std::max(bin, static_cast<std::size_t>(upper));
        bin = std::min(bin, static_cast<std::size_t>(std::ceil(lower)));
        double magnitude = 0.0;
        for (; bin <= last && bin < data_.size() / 2; ++bin) {
            magnitude = std::max(magnitude, std::abs(data_[bin]));
        }
        // A full-scale sine reads 0 dB: the Hann window keeps half of its amplitude.
        const double full_scale = static_cast<double>(data_.size()) / 4.0;
        return 20.0 * std::log10(std::max(magnitude / full_scale, 1e-12));
    }

  private:
    std::vector<std::complex<double>> data_;
    std::vector<double> window_;
    double bin_hz_;
};

double heat_level(double db) {
    return 1.0 - db / floor_db;
}

void draw_spectrogram(Canvas& canvas, std::span<const float> song, std::size_t first_frame,
                      std::size_t frame_count, std::uint32_t sample_rate, int columns) {
    const auto song_frames = static_cast<long long>(song.size() / 2);
    const auto mono = [&](long long f) {
        if (f < 0 || f >= song_frames) {
            return 0.0;
        }
        const std::size_t at = 2 * static_cast<std::size_t>(f);
        return 0.5 * (static_cast<double>(song[at]) + static_cast<double>(song[at + 1]));
    };
    // Two boxes of `decimation` frames in a row: a triangle whose nulls fall on the multiples
    // of the decimated rate, where the aliases would land.
    const auto decimated = [&](long long centre) {
        double sum = 0.0;
        for (int k = -(decimation - 1); k <= decimation - 1; ++k) {
            sum += (decimation - std::abs(k)) * mono(centre + k);
        }
        return sum / (decimation * decimation);
    };
    WindowSpectrum high(fft_size, sample_rate);
    WindowSpectrum low(low_fft_size, static_cast<double>(sample_rate) / decimation);
    for (int column = 0; column < columns; ++column) {
        const double centre_in_range = (column + 0.5) * static_cast<double>(frame_count) / columns;
        const long long centre =
            static_cast<long long>(first_frame) + std::llround(centre_in_range);
        high.analyse(
            [&](std::size_t i) { return mono(centre - fft_size / 2 + static_cast<long long>(i)); });
        low.analyse([&](std::size_t i) {
            return decimated(centre + (static_cast<long long>(i) - low_fft_size / 2) * decimation);
        });
        for (int row = 0; row < Layout::spectrogram_height; ++row) {
            const double upper = row_frequency(row);
            const double lower = row_frequency(row + 1);
            const WindowSpectrum& spectrum = upper < low_band_hz ? low : high;
            canvas.set(Layout::left + column, Layout::spectrogram_top + row,
                       heat(heat_level(spectrum.level_db(lower, upper))));
        }
    }
    // Frequency labels on the left.
    for (const auto& [hz, label] :
         {std::pair{100.0, "100 Hz"}, std::pair{1000.0, "1 kHz"}, std::pair{10000.0, "10 kHz"}}) {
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
        const double level = static_cast<double>(x) / std::max(width - 1, 1);
        canvas.fill(Layout::left + x, top, 1, 8, heat(level));
    }
    canvas.text(Layout::left - 6, top, "dBFS", 1, true);
    const int label_top = top + 11;
    canvas.text(Layout::left, label_top, std::to_string(static_cast<int>(floor_db)), 1);
    canvas.text(Layout::left + width, label_top, "0", 1, true);
    if (width >= 120) {
        const std::string middle = std::to_string(static_cast<int>(floor_db / 2));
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
        const int label = Canvas::text_width(time_label(99.0, step.decimals), scale);
        if (step.seconds / seconds * columns >= label + 12) {
            return step;
        }
    }
    return std::nullopt;
}

// Both ends are always labelled (time_axis_end_labels); ticks between them at a round step,
// labelled where the label has room.
void draw_time_axis(Canvas& canvas, double start_seconds, double seconds, int columns) {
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
                if (canvas.is(x, y, lane_background)) {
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
    int free_from = Layout::left + Canvas::text_width(first, scale) + 8;
    const int free_to = Layout::left + columns - Canvas::text_width(last, scale) - 8;

    const std::optional<TickStep> step = tick_step(seconds, columns, scale);
    if (!step) {
        return;
    }
    const double end = start_seconds + seconds;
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
        if (left >= free_from && left + width <= free_to) {
            canvas.text(left, label_top, label, scale);
            free_from = left + width + 8;
        }
    }
}

} // namespace

SongPicture draw_song_picture(std::span<const float> song, std::size_t first_frame,
                              std::size_t frame_count, std::uint32_t sample_rate, int plot_width) {
    const int columns = std::max(plot_width, 1);
    SongPicture picture;
    picture.width = Layout::width_for(columns);
    picture.height = Layout::height;
    Canvas canvas(picture.width, picture.height);
    const std::size_t song_frames = song.size() / 2;
    const std::size_t first = std::min(first_frame, song_frames);
    const std::size_t count = std::min(frame_count, song_frames - first);
    draw_waveforms(canvas, song.subspan(2 * first, 2 * count), columns);
    draw_lane_scales(canvas);
    draw_spectrogram(canvas, song, first, count, sample_rate, columns);
    draw_legend(canvas, columns);
    const double seconds = static_cast<double>(count) / sample_rate;
    if (seconds > 0.0) {
        draw_time_axis(canvas, static_cast<double>(first) / sample_rate, seconds, columns);
    }
    picture.rgba = canvas.take();
    return picture;
}

std::array<std::string, 2> time_axis_end_labels(double start_seconds, double end_seconds) {
    const double ends[] = {start_seconds, end_seconds};
    const int decimals = decimals_to_tell_apart(ends, 3);
    return {time_label(start_seconds, decimals), time_label(end_seconds, decimals)};
}
