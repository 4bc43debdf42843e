// The page timeline's picture of the song: intro-render waveform's analysis and colours, final
// as soon as the timeline says a column is, and the same whether drawn at once or in parts.
#include "analysis/timeline_strip.h"
#include "tests/tools/media_probe.h"
#include "tools/intro-render/song_picture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using Layout = SongPictureLayout;

constexpr std::uint32_t kRate = 44'100;

// Three seconds: a 1 kHz tone under a little noise, clipping once in the middle second.
std::vector<float> test_song() {
    std::vector<float> song(2 * 3 * kRate);
    std::uint32_t seed = 1;
    for (std::size_t f = 0; f < song.size() / 2; ++f) {
        seed = seed * 1'664'525u + 1'013'904'223u;
        const double noise = static_cast<double>(seed >> 8) / 16'777'216.0 - 0.5;
        const double tone =
            0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(f) / kRate);
        song[2 * f] = static_cast<float>(tone + 0.1 * noise);
        song[2 * f + 1] = static_cast<float>(0.5 * tone - 0.05 * noise);
    }
    song[2 * (kRate + kRate / 2)] = 1.5f;
    return song;
}

std::vector<std::uint8_t> strip(std::span<const float> song, int first, int count, int columns,
                                int height) {
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(count * height), 0);
    TimelineStrip(kRate).draw(song, first, count, columns, height, rgba);
    return rgba;
}

TEST(TimelineStrip, ItsSpectrogramIsTheWaveformPicturesPixelForPixel) {
    // 256 spectrogram rows, as in the waveform picture of the whole song at the same width.
    const std::vector<float> song = test_song();
    constexpr int columns = 60;
    constexpr int height = 512;
    ASSERT_EQ(timeline_layout(height).spectrogram_rows, Layout::spectrogram_height);
    const std::vector<std::uint8_t> rgba = strip(song, 0, columns, columns, height);
    const SongPicture picture = draw_song_picture(song, 0, song.size() / 2, kRate, columns);
    const int top = timeline_layout(height).spectrogram_top;
    for (int row = 0; row < Layout::spectrogram_height; ++row) {
        for (int column = 0; column < columns; ++column) {
            ASSERT_EQ(pixel(rgba, columns, 4, column, top + row),
                      pixel(picture.rgba, picture.width, 4, Layout::left + column,
                            Layout::spectrogram_top + row))
                << "row " << row << ", column " << column;
        }
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 255) << "pixel " << i / 4 << " is not opaque";
    }
}

TEST(TimelineStrip, ItsLanesShowEachChannelsPeaksAndTheClippedColumn) {
    const std::vector<float> song = test_song();
    constexpr int columns = 30;
    constexpr int height = 64;
    const TimelineLayout layout = timeline_layout(height);
    ASSERT_EQ(layout.lane_height, 16);
    const std::vector<std::uint8_t> rgba = strip(song, 0, columns, columns, height);
    const auto colour = [&](int column, int row) {
        const Rgb c = pixel(rgba, columns, 4, column, row);
        return PixelColour{c.r, c.g, c.b};
    };
    // Left peaks at about 0.55 of full scale, right at about 0.28: rows from the lane's middle.
    const auto reach = [&](int lane, int column) {
        int rows = 0;
        for (int row = 0; row < layout.lane_height; ++row) {
            const PixelColour c = colour(column, lane * layout.lane_height + row);
            rows += c == kPeakColour || c == kRmsColour ? 1 : 0;
        }
        return rows;
    };
    EXPECT_EQ(reach(0, 3), 2 * 4 + 1);
    EXPECT_EQ(reach(1, 3), 2 * 2 + 1);
    EXPECT_EQ(colour(3, 0), kLaneBackground);
    // The 1.5 sample at 1.5 s falls in column 15, marked at the lane's top and bottom.
    EXPECT_EQ(colour(15, 0), kClipColour);
    EXPECT_EQ(colour(15, layout.lane_height - 1), kClipColour);
    EXPECT_NE(colour(14, 0), kClipColour);
}

TEST(TimelineStrip, DrawnInPartsItIsTheSameAsDrawnAtOnce) {
    const std::vector<float> song = test_song();
    constexpr int columns = 40;
    constexpr int height = 32;
    const std::vector<std::uint8_t> whole = strip(song, 0, columns, columns, height);
    const std::vector<std::uint8_t> left = strip(song, 0, 13, columns, height);
    const std::vector<std::uint8_t> right = strip(song, 13, columns - 13, columns, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Rgb expected = pixel(whole, columns, 4, column, row);
            const Rgb part = column < 13 ? pixel(left, 13, 4, column, row)
                                         : pixel(right, columns - 13, 4, column - 13, row);
            ASSERT_EQ(part, expected) << "row " << row << ", column " << column;
        }
    }
}

// The finality the page relies on: a column that timeline_ready_columns counts is drawn from
// rendered frames only, so it never changes when the rest of the song arrives.
TEST(TimelineStrip, AReadyColumnIsAlreadyFinal) {
    const std::vector<float> song = test_song();
    const std::size_t frames = song.size() / 2;
    for (const int columns : {7, 100, 400}) {
        for (const std::size_t rendered : {std::size_t{20'000}, frames / 2, frames - 1}) {
            std::vector<float> partial(song.begin(),
                                       song.begin() + static_cast<std::ptrdiff_t>(2 * rendered));
            partial.resize(song.size(), 0.0f);
            const int ready = timeline_ready_columns(rendered, frames, columns);
            if (ready == 0) {
                continue;
            }
            EXPECT_EQ(strip(partial, 0, ready, columns, 16), strip(song, 0, ready, columns, 16))
                << ready << " of " << columns << " columns with " << rendered << " frames";
        }
    }
}

TEST(TimelineStrip, ReadyColumnsFollowTheRenderedFrames) {
    constexpr std::size_t frames = 2'981'120;
    struct Case {
        std::size_t rendered;
        int columns;
        int ready;
    };
    // With 1000 columns of 2981.12 frames, column c's middle is at about 2981 c + 1491, and its
    // spectrum reaches 8192 frames past that.
    for (const Case& c :
         {Case{0, 1'000, 0}, Case{9'682, 1'000, 0}, Case{9'683, 1'000, 1}, Case{12'664, 1'000, 2},
          Case{frames - 1, 1'000, 997}, Case{frames, 1'000, 1'000}, Case{frames + 5, 3, 3},
          // A column wider than the spectrum's reach waits for its own frames.
          Case{993'705, 3, 0}, Case{993'706, 3, 1}}) {
        EXPECT_EQ(timeline_ready_columns(c.rendered, frames, c.columns), c.ready)
            << c.rendered << " frames, " << c.columns << " columns";
    }
}

TEST(TimelineStrip, RequestsOutsideTheBoundsAreRefused) {
    struct Case {
        int first, count, columns, height;
        std::size_t bytes;
        bool fits;
    };
    for (const Case& c :
         {Case{0, 100, 100, 64, 25'600, true}, Case{99, 1, 100, 64, 256, true},
          Case{0, 1, kTimelineMaxColumns, kTimelineMaxHeight, 2'048, true},
          Case{0, 100, 100, 64, 25'599, false}, // the buffer is too small
          Case{99, 2, 100, 64, 1 << 20, false}, Case{-1, 1, 100, 64, 1 << 20, false},
          Case{0, 0, 100, 64, 1 << 20, false}, Case{0, 1, 0, 64, 1 << 20, false},
          Case{0, 1, kTimelineMaxColumns + 1, 64, 1 << 20, false},
          Case{0, 1, 100, kTimelineMinHeight - 1, 1 << 20, false},
          Case{0, 1, 100, kTimelineMaxHeight + 1, 1 << 20, false}}) {
        EXPECT_EQ(timeline_request_fits(c.first, c.count, c.columns, c.height, c.bytes), c.fits)
            << c.first << "+" << c.count << " of " << c.columns << " x " << c.height << " in "
            << c.bytes;
    }
}

} // namespace
