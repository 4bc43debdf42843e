// The picture of the song: a known signal lands where it should.
#include "synth/song_hash.h"
#include "tests/tools/media_probe.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/song_picture.h"
#include "tools/intro-render/song_samples.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace {

using Layout = SongPictureLayout;

int brightness(const Rgb& c) {
    return c.r + c.g + c.b;
}

TEST(SongPicture, AHalfScaleSineShowsItsPeaksAndItsFrequency) {
    constexpr std::uint32_t rate = 44100;
    constexpr double hz = 1000.0;
    std::vector<float> stereo(2 * rate);
    for (std::size_t f = 0; f < rate; ++f) {
        const auto value = static_cast<float>(
            0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(f) / rate));
        stereo[2 * f] = value;
        stereo[2 * f + 1] = value;
    }
    const int columns = 120;
    const SongPicture picture = draw_song_picture(stereo, 0, rate, rate, columns);
    ASSERT_EQ(picture.width, Layout::width_for(columns));
    ASSERT_EQ(picture.height, Layout::height);
    // Beside the middle, where a time tick's dotted line runs.
    const int x = Layout::left + columns / 2 - 3;
    const auto at = [&](int y) { return pixel(picture.rgba, picture.width, 4, x, y); };

    // Both lanes reach half-way from the centre line to the edge, and no further.
    for (int channel = 0; channel < 2; ++channel) {
        const int top = Layout::lane_top(channel);
        const Rgb empty = at(top + 1);
        int highest = -1;
        int lowest = -1;
        for (int y = top; y < top + Layout::lane_height; ++y) {
            if (at(y) != empty) {
                highest = highest < 0 ? y : highest;
                lowest = y;
            }
        }
        const int centre = top + Layout::lane_height / 2;
        const int reach = Layout::lane_height / 2 - 1;
        EXPECT_NEAR(highest, centre - reach / 2, 1) << "channel " << channel;
        EXPECT_NEAR(lowest, centre + reach / 2, 1) << "channel " << channel;
    }

    // The spectrogram is brightest in the row of 1 kHz.
    int brightest_row = 0;
    for (int row = 0; row < Layout::spectrogram_height; ++row) {
        if (brightness(at(Layout::spectrogram_top + row)) >
            brightness(at(Layout::spectrogram_top + brightest_row))) {
            brightest_row = row;
        }
    }
    const double expected_row = (1.0 - std::log(hz / Layout::lowest_hz) /
                                           std::log(Layout::highest_hz / Layout::lowest_hz)) *
                                Layout::spectrogram_height;
    EXPECT_NEAR(brightest_row, expected_row, 2.0);
}

std::vector<float> sine(double hz, double seconds, double amplitude) {
    constexpr double rate = 44100;
    std::vector<float> stereo(2 * static_cast<std::size_t>(seconds * rate));
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
        const auto value = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(f) / rate));
        stereo[2 * f] = stereo[2 * f + 1] = value;
    }
    return stereo;
}

int row_of(double hz) {
    return static_cast<int>(
        std::lround((1.0 - std::log(hz / Layout::lowest_hz) /
                               std::log(Layout::highest_hz / Layout::lowest_hz)) *
                    Layout::spectrogram_height));
}

TEST(SongPicture, ALowNoteStaysInItsOwnRowsOfTheSpectrogram) {
    // 55 Hz: with 4096-point windows alone it would light up everything from 30 to 80 Hz.
    const std::vector<float> stereo = sine(55.0, 2.0, 0.5);
    const int columns = 20;
    const SongPicture picture = draw_song_picture(stereo, 0, stereo.size() / 2, 44100, columns);
    const int x = Layout::left + columns / 2;
    const auto at = [&](double hz) {
        return brightness(
            pixel(picture.rgba, picture.width, 4, x, Layout::spectrogram_top + row_of(hz)));
    };
    for (const double away : {40.0, 75.0, 110.0}) {
        EXPECT_LT(at(away) * 2, at(55.0)) << away << " Hz against 55 Hz";
    }
}

TEST(SongPicture, ARangeDrawnAloneHasNoStripesAtItsEdges) {
    // A steady tone: every column of a range inside it shows the same spectrum, the first and
    // the last too, because the analysis reads the song around the range.
    const std::vector<float> stereo = sine(1000.0, 3.0, 0.5);
    const int columns = 50;
    const SongPicture picture = draw_song_picture(stereo, 44100, 44100, 44100, columns);
    for (const double hz : {60.0, 1000.0, 5000.0}) {
        const int y = Layout::spectrogram_top + row_of(hz);
        const Rgb middle = pixel(picture.rgba, picture.width, 4, Layout::left + columns / 2, y);
        for (const int column : {0, columns - 1}) {
            const Rgb edge = pixel(picture.rgba, picture.width, 4, Layout::left + column, y);
            EXPECT_NEAR(brightness(edge), brightness(middle), 12) << hz << " Hz, column " << column;
        }
    }
}

TEST(SongPicture, AShortNarrowRangeHasItsTimeAtBothEnds) {
    const std::vector<float> stereo = sine(440.0, 1.0, 0.5);
    const int columns = 100;
    const SongPicture picture = draw_song_picture(stereo, 22050, 441, 44100, columns);
    // Ink in the label band under the axis, near each end of the plot.
    const auto inked = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x) {
            for (int y = Layout::axis_top + 8; y < Layout::legend_top; ++y) {
                count += brightness(pixel(picture.rgba, picture.width, 4, x, y)) > 600 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inked(Layout::left, Layout::left + 20), 10);
    EXPECT_GT(inked(Layout::left + columns - 20, Layout::left + columns), 10);
}

TEST(SongPicture, TheTimeAxisEndsHaveDifferentLabelsForDifferentTimes) {
    struct Case {
        double start;
        double end;
        const char* first;
        const char* last;
    };
    for (const Case& c :
         {Case{30.0, 30.0 + 1.0 / 44100, "30.00000 s", "30.00002 s"},
          Case{0.0, 67.6, "0.000 s", "67.600 s"}, Case{12.5, 12.5004, "12.5000 s", "12.5004 s"}}) {
        const auto [first, last] = time_axis_end_labels(c.start, c.end);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// Every pixel of the song's own picture over a fixed range, as a fingerprint: a change to the
// drawing code that is meant to keep the picture (moving the analysis, making it faster) must
// keep it; a change meant to alter the picture updates the value with it.
TEST(SongPicture, TheSongsPictureOverAFixedRangeKeepsEveryPixel) {
    constexpr std::uint32_t first = 2 * 44100;
    constexpr std::uint32_t count = 3 * 44100;
    std::span<const float> song;
    std::string error;
    ASSERT_TRUE(song_through(first + count + song_picture_reach_frames, song, error)) << error;
    const SongPicture picture = draw_song_picture(song, first, count, 44100, 300);
    char hash[17];
    std::snprintf(
        hash, sizeof hash, "%016llx",
        static_cast<unsigned long long>(fnv1a64(picture.rgba.data(), picture.rgba.size())));
    EXPECT_STREQ(hash, "214122f874371d8f");
}

} // namespace
