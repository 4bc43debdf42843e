// intro-render waveform: the tool draws the song, under any name the folder takes, says which
// range with the digits that tell its ends apart, and refuses a range outside it.
#include "tests/tools/media_probe.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/song_picture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using Layout = SongPictureLayout;

// Checks that only song.png is left in the folder and that the picture's size follows from the
// requested 400 columns.
TEST(WaveformTool, DrawsTheSongAtTheRequestedWidth) {
    ScratchFolder folder;
    const auto out = folder / "song.png";
    ASSERT_EQ(run_command(run_waveform,
                          {"-o", out.string(), "--from", "2", "--to", "6", "--width", "400"}),
              0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"song.png"});
    const RgbPicture png = read_png_rgb(out);
    ASSERT_EQ(png.width, Layout::width_for(400));
    ASSERT_EQ(png.height, Layout::height);

    // Not blank: most columns of the left lane show the waveform, and the spectrogram has
    // many levels.
    int columns_with_sound = 0;
    std::set<Rgb> levels;
    for (int column = 0; column < 400; ++column) {
        const int x = Layout::left + column;
        // The pixel one row below the lane's top is taken as the background colour for this
        // column.
        const Rgb empty = pixel(png.rgb, png.width, 3, x, Layout::lane_top(0) + 1);
        for (int y = Layout::lane_top(0); y < Layout::lane_top(0) + Layout::lane_height; ++y) {
            // The lane's middle row is skipped, so a column counts only when something other than
            // that row is drawn.
            if (pixel(png.rgb, png.width, 3, x, y) != empty &&
                y != Layout::lane_top(0) + Layout::lane_height / 2) {
                ++columns_with_sound;
                break;
            }
        }
        for (int row = 0; row < Layout::spectrogram_height; ++row) {
            levels.insert(pixel(png.rgb, png.width, 3, x, Layout::spectrogram_top + row));
        }
    }
    // More than 300 of the 400 columns must show sound, and the spectrogram must hold more than
    // 100 distinct colours.
    EXPECT_GT(columns_with_sound, 300);
    EXPECT_GT(levels.size(), 100u);
}

TEST(WaveformTool, RefusesARangeOutsideTheSong) {
    ScratchFolder folder;
    ::testing::internal::CaptureStderr();
    // Exit code 2 must come with the song's end in the message and no file left in the folder.
    EXPECT_EQ(run_command(run_waveform, {"-o", (folder / "a.png").string(), "--to", "90"}), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the song's end at 67.6 s"),
              std::string::npos);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(WaveformTool, WritesUnderANameAsLongAsTheFolderTakesAndTellsTheEndsApart) {
    ScratchFolder folder;
    const std::string name = std::string(255 - 4, 'w') + ".png";
    ::testing::internal::CaptureStderr();
    // The two ends are 0.00002 s apart, so the message needs five decimals to tell them apart. The
    // 255-byte name checks that the output still fits the folder's limit.
    const int code = run_command(run_waveform, {"-o", (folder / name).string(), "--from", "0.5",
                                                "--to", "0.50002", "--width", "100"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
    EXPECT_NE(said.find("0.50000 s to 0.50002 s of the song"), std::string::npos) << said;
}

} // namespace
