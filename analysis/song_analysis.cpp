#include "analysis/song_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int fft_size = 4096;
constexpr int low_fft_size = 2048;
constexpr int decimation = 8;
constexpr double low_band_hz = 150.0;
static_assert(std::size_t{low_fft_size} * decimation / 2 == song_picture_reach_frames);

// The product of two complex numbers as std::complex computes it for finite values, without
// its checks for infinities, which cost more than the product in a transform's inner loop.
std::complex<double> times(const std::complex<double>& a, const std::complex<double>& b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

} // namespace

ColumnFrames column_frames(int column, int columns, std::size_t frames) {
    const auto at = [&](int c) {
        return static_cast<std::size_t>(static_cast<double>(frames) * c / columns);
    };
    ColumnFrames range{at(column), at(column + 1)};
    range.end = std::max(range.end, std::min(range.first + 1, frames));
    return range;
}

WaveColumn wave_column(std::span<const float> stereo, int channel, ColumnFrames range) {
    WaveColumn column;
    double energy = 0.0;
    for (std::size_t f = range.first; f < range.end; ++f) {
        const double value = stereo[2 * f + static_cast<std::size_t>(channel)];
        column.low = std::min(column.low, value);
        column.high = std::max(column.high, value);
        energy += value * value;
        column.clipped = column.clipped || std::fabs(value) > 1.0;
    }
    column.rms = std::sqrt(energy / static_cast<double>(range.end - range.first));
    return column;
}

int amplitude_row(double value, int height) {
    const int half = height / 2;
    return half - static_cast<int>(std::lround(std::clamp(value, -1.0, 1.0) * (half - 1)));
}

WaveRows wave_rows(const WaveColumn& wave, int height) {
    return {amplitude_row(wave.high, height), amplitude_row(wave.low, height),
            amplitude_row(std::min(wave.rms, wave.high), height),
            amplitude_row(std::max(-wave.rms, wave.low), height)};
}

double row_frequency(double row_from_top, int rows) {
    const double fraction = 1.0 - row_from_top / rows;
    return kLowestHz * std::pow(kHighestHz / kLowestHz, fraction);
}

PixelColour heat(double level) {
    constexpr std::array<std::array<double, 3>, 5> stops{
        {{0, 0, 0}, {20, 20, 110}, {150, 30, 140}, {240, 120, 30}, {255, 250, 190}}};
    const double position = std::clamp(level, 0.0, 1.0) * (stops.size() - 1);
    const std::size_t index = std::min(static_cast<std::size_t>(position), stops.size() - 2);
    const double t = position - static_cast<double>(index);
    PixelColour colour{};
    for (std::size_t c = 0; c < 3; ++c) {
        colour[c] = static_cast<std::uint8_t>(
            std::lround(stops[index][c] + (stops[index + 1][c] - stops[index][c]) * t));
    }
    return colour;
}

double heat_level(double db) {
    return 1.0 - db / kFloorDb;
}

SongSpectrum::Window::Window(int size, double rate)
    : data_(static_cast<std::size_t>(size)), window_(data_.size()), bin_hz_(rate / size) {
    for (std::size_t i = 0; i < window_.size(); ++i) {
        window_[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                          static_cast<double>(window_.size()));
    }
    // Each stage's factors by the recurrence that a transform computing them on the way would
    // follow (a power of the stage's step by repeated products), so the values are the same.
    for (std::size_t length = 2; length <= data_.size(); length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        std::complex<double> twiddle(1.0, 0.0);
        for (std::size_t k = 0; k < length / 2; ++k) {
            twiddles_.push_back(twiddle);
            twiddle = times(twiddle, step);
        }
    }
}

// Windows the samples given by sample(i) for i in [0, size) and transforms them.
template <typename Sample> void SongSpectrum::Window::analyse(Sample sample) {
    for (std::size_t i = 0; i < data_.size(); ++i) {
        data_[i] = sample(i) * window_[i];
    }
    transform();
}

// In place, radix 2.
void SongSpectrum::Window::transform() {
    const std::size_t n = data_.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data_[i], data_[j]);
        }
    }
    const std::complex<double>* stage = twiddles_.data();
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::size_t half = length / 2;
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double>* even = &data_[start];
            std::complex<double>* odd = even + half;
            for (std::size_t k = 0; k < half; ++k) {
                const std::complex<double> e = even[k];
                const std::complex<double> o = times(odd[k], stage[k]);
                even[k] = e + o;
                odd[k] = e - o;
            }
        }
        stage += half;
    }
}

// The loudest bin within [lower_hz, upper_hz], or the nearest bin where the band is narrower
// than a bin.
double SongSpectrum::Window::level_db(double lower_hz, double upper_hz) const {
    const double upper = upper_hz / bin_hz_;
    const double lower = lower_hz / bin_hz_;
    std::size_t bin = static_cast<std::size_t>(std::lround(0.5 * (lower + upper)));
    const std::size_t last = std::max(bin, static_cast<std::size_t>(upper));
    bin = std::min(bin, static_cast<std::size_t>(std::ceil(lower)));
    const std::size_t end = std::min(last + 1, data_.size() / 2);
    // The loudest by its squared magnitude first, which is cheap (std::norm may take the square
    // root and square it again); then the exact magnitude of the few bins so close to it that
    // rounding might have ordered them otherwise.
    const auto squared = [](const std::complex<double>& z) {
        return z.real() * z.real() + z.imag() * z.imag();
    };
    double loudest = 0.0;
    for (std::size_t b = bin; b < end; ++b) {
        loudest = std::max(loudest, squared(data_[b]));
    }
    double magnitude = 0.0;
    for (std::size_t b = bin; b < end && loudest > 0.0; ++b) {
        if (squared(data_[b]) >= loudest * (1.0 - 1e-9)) {
            magnitude = std::max(magnitude, std::abs(data_[b]));
        }
    }
    // A full-scale sine reads 0 dB: the Hann window keeps half of its amplitude.
    const double full_scale = static_cast<double>(data_.size()) / 4.0;
    return 20.0 * std::log10(std::max(magnitude / full_scale, 1e-12));
}

// The windows read from kMonoBefore frames before the moment to kMonoAfter frames after it: the
// decimated window reaches furthest, by its half length and its filter's taps.
constexpr long long kMonoBefore = std::int64_t{low_fft_size} / 2 * decimation + (decimation - 1);
constexpr long long kMonoAfter =
    (std::int64_t{low_fft_size} / 2 - 1) * decimation + (decimation - 1);
static_assert(kMonoAfter < static_cast<long long>(song_picture_reach_frames));

SongSpectrum::SongSpectrum(std::uint32_t sample_rate)
    : high_(fft_size, sample_rate),
      low_(low_fft_size, static_cast<double>(sample_rate) / decimation),
      mono_(static_cast<std::size_t>(kMonoBefore + 1 + kMonoAfter)) {}

void SongSpectrum::analyse(std::span<const float> song, long long centre) {
    const auto song_frames = static_cast<long long>(song.size() / 2);
    const long long first = centre - kMonoBefore;
    for (std::size_t i = 0; i < mono_.size(); ++i) {
        const long long f = first + static_cast<long long>(i);
        const std::size_t at = 2 * static_cast<std::size_t>(f);
        mono_[i] = f < 0 || f >= song_frames
                       ? 0.0
                       : 0.5 * (static_cast<double>(song[at]) + static_cast<double>(song[at + 1]));
    }
    const auto mono = [&](long long f) { return mono_[static_cast<std::size_t>(f - first)]; };
    // Two boxes of `decimation` frames in a row: a triangle whose nulls fall on the multiples
    // of the decimated rate, where the aliases would land.
    const auto decimated = [&](long long at) {
        double sum = 0.0;
        for (int k = -(decimation - 1); k <= decimation - 1; ++k) {
            sum += (decimation - std::abs(k)) * mono(at + k);
        }
        return sum / (decimation * decimation);
    };
    high_.analyse(
        [&](std::size_t i) { return mono(centre - fft_size / 2 + static_cast<long long>(i)); });
    low_.analyse([&](std::size_t i) {
        return decimated(centre + (static_cast<long long>(i) - low_fft_size / 2) * decimation);
    });
}

double SongSpectrum::level_db(double lower_hz, double upper_hz) const {
    return (upper_hz < low_band_hz ? low_ : high_).level_db(lower_hz, upper_hz);
}
