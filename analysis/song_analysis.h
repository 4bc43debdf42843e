// The analysis behind every picture of the song: what a column of a waveform shows (its lowest
// and highest sample and its RMS), the spectrum around a moment on a logarithmic frequency
// scale, and the colours both are drawn in. Plain C++ over a span of samples, without files or
// drawing, so that intro-render's waveform picture and the page's timeline (in the synth
// worker's module) show the song alike.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using PixelColour = std::array<std::uint8_t, 3>;

// The waveform's colours: a lane, its centre line, the peaks, the RMS inside them, and the mark
// of a column with a sample beyond full scale.
inline constexpr PixelColour kLaneBackground{12, 12, 16};
inline constexpr PixelColour kCentreLine{60, 60, 70};
inline constexpr PixelColour kPeakColour{70, 140, 210};
inline constexpr PixelColour kRmsColour{160, 210, 250};
inline constexpr PixelColour kClipColour{240, 60, 50};

// The spectrogram's scale: levels from kFloorDb to full scale (0 dB), frequencies from
// kLowestHz at the bottom row to kHighestHz at the top.
inline constexpr double kFloorDb = -96.0;
inline constexpr double kLowestHz = 30.0;
inline constexpr double kHighestHz = 20'000.0;

// How far the spectrogram's analysis windows reach past a moment, either way, in frames: a
// picture of a range needs the song this far beyond it, and a moment's spectrum is final once
// the song is known this far after it.
inline constexpr std::size_t song_picture_reach_frames = 8192;

// The frames [first, end) that one of `columns` columns over `frames` frames shows: at least one
// frame where there are any.
struct ColumnFrames {
    std::size_t first;
    std::size_t end;
};
ColumnFrames column_frames(int column, int columns, std::size_t frames);

// One channel over a column: the lowest and highest sample (0 included), their RMS, and whether
// any sample lies beyond full scale.
struct WaveColumn {
    double low = 0.0;
    double high = 0.0;
    double rms = 0.0;
    bool clipped = false;
};
// Over frames [range.first, range.end) of stereo (interleaved, left first); range not empty.
WaveColumn wave_column(std::span<const float> stereo, int channel, ColumnFrames range);

// The row, from 0 at a lane's top, of a sample value in a lane `height` rows tall: full scale
// one row inside its edges.
int amplitude_row(double value, int height);

// The rows, from 0 at a lane's top, that a column paints: the peaks from the highest sample down
// to the lowest, and over them the RMS, kept within the peaks.
struct WaveRows {
    int peak_top;
    int peak_bottom;
    int rms_top;
    int rms_bottom;
};
WaveRows wave_rows(const WaveColumn& wave, int height);

// The frequency at a row boundary of a spectrogram `rows` rows tall: kHighestHz at 0 (its top
// edge), kLowestHz at rows (its bottom edge), logarithmic between.
double row_frequency(double row_from_top, int rows);

// Black through blue, magenta and orange to pale yellow as the level rises from 0 to 1.
PixelColour heat(double level);
// The heat level of a level in dB: 0 at kFloorDb, 1 at full scale.
double heat_level(double db);

// The spectrum around one moment of a song: 4096-point windows (10.8 Hz bins at 44.1 kHz) for
// most of it; below 150 Hz, where logarithmic rows are narrower than those bins, windows four
// times as long from the signal decimated by 8, so that a low note does not smear over an
// octave. Holds its buffers; one analyser serves any number of moments.
class SongSpectrum {
  public:
    explicit SongSpectrum(std::uint32_t sample_rate);

    // Analyses the mono mix of song (interleaved stereo from the song's first frame; silence
    // outside it) in windows centred on frame `centre`.
    void analyse(std::span<const float> song, long long centre);

    // The level in dB (full-scale sine 0 dB) of the loudest bin between the two frequencies,
    // from the window that resolves them.
    double level_db(double lower_hz, double upper_hz) const;

  private:
    class Window {
      public:
        Window(int size, double rate);
        template <typename Sample> void analyse(Sample sample);
        double level_db(double lower_hz, double upper_hz) const;

      private:
        void transform();

        std::vector<std::complex<double>> data_;
        std::vector<double> window_;
        // Each stage's twiddle factors, stage by stage (1, 2, 4, ... of them).
        std::vector<std::complex<double>> twiddles_;
        double bin_hz_;
    };
    Window high_;
    Window low_;
    // The mono mix over every frame the two windows read around the moment.
    std::vector<double> mono_;
};
