// The shader's own picture, drawn headless through the program's frame routine.
#include "host/frame_passes.h"
#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "host/platform/headless/headless_gl.h"
#include "synth/song_time.h"
#include "tests/shader/picture_fixture.h"

#include <algorithm>

namespace {

// Converts seconds to a play position with frame_at_seconds and narrows it to the 32-bit position
// that draw_picture and the pass uniform take.
std::int32_t at_seconds(double seconds) {
    return static_cast<std::int32_t>(frame_at_seconds(seconds));
}
// The position advance of one video frame at 60 frames per second, with positions counted at
// kSampleRate per second; the integer division drops any remainder.
constexpr std::int32_t one_video_frame = kSampleRate / 60;

class ShaderPicture : public RendererSuite {
  protected:
    // Runs once before the suite's first test, so every test draws with the same renderer and the
    // built-in shader text.
    static void SetUpTestSuite() { open_with(frame_renderer::embedded_shader_text()); }
};

TEST_F(ShaderPicture, LetterboxRowsAreBlackWithoutGrainInTheFinalPicture) {
    // Pass index 2 is the final picture, with grain; the letterbox rows must be pure black and
    // every row between the picture bounds must not be.
    const Picture picture = draw_picture(at_seconds(20), 2);
    for (int row = 0; row < frame_renderer::height; ++row) {
        const bool letterbox = row < first_picture_row || row > last_picture_row;
        EXPECT_EQ(picture.row_is_black(row), letterbox) << "row " << row;
    }
}

// The scene pass stores depth / 40 in alpha, so every picture pixel has some; the letterbox
// is (0, 0, 0, 0).
TEST_F(ShaderPicture, ScenePassLeavesOnlyTheLetterboxRowsEmpty) {
    // Pass index 0 is the scene pass, before blur and grade.
    const Picture scene = draw_picture(at_seconds(20), 0);
    for (int row = 0; row < frame_renderer::height; ++row) {
        const bool letterbox = row < first_picture_row || row > last_picture_row;
        int empty = 0;
        for (int column = 0; column < frame_renderer::width; ++column) {
            const std::uint8_t* pixel = scene.at(column, row);
            // Counts only pixels that are zero in all four channels; a black pixel with depth in
            // alpha does not count as empty.
            empty += pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0;
        }
        EXPECT_EQ(empty, letterbox ? frame_renderer::width : 0) << "row " << row;
    }
}

// Draws the scene and the blurred picture at the same position and compares them row by row,
// outside and inside the band.
TEST_F(ShaderPicture, BlurPassChangesOnlyRows151To267) {
    const std::int32_t position = at_seconds(20);
    const Picture scene = draw_picture(position, 0);
    const Picture blurred = draw_picture(position, 1);
    int changed_rows = 0;
    for (int row = 0; row < frame_renderer::height; ++row) {
        // The band is inclusive at both ends: rows 151 and 267 belong to it.
        const bool in_band = row >= 151 && row <= 267;
        const bool same = scene.row_equals(blurred, row);
        if (!in_band) {
            EXPECT_TRUE(same) << "row " << row << " lies outside the band but changed";
        } else if (!same) {
            ++changed_rows;
        }
    }
    // Without this check, a blur pass that did nothing would pass the loop above.
    EXPECT_GT(changed_rows, 0) << "the blur left the whole band untouched";
}

TEST_F(ShaderPicture, SamePositionGivesTheSameFrameAndTheNextVideoFrameNewGrain) {
    const std::int32_t position = at_seconds(20);
    const Picture first = draw_picture(position, 2);
    const Picture again = draw_picture(position, 2);
    // Compares the whole RGBA buffers, so any nondeterminism in any pass fails here.
    EXPECT_EQ(first.rgba, again.rgba);

    // Before the fade-in the picture is grain only, so any difference is the grain's.
    const Picture grain = draw_picture(at_seconds(0.2), 2);
    // One video frame later the grain must change somewhere in the picture.
    const Picture next_grain = draw_picture(at_seconds(0.2) + one_video_frame, 2);
    EXPECT_NE(grain.rgba, next_grain.rgba);
}

// Below 0.5 s and from 67.5 s the fades hold the colour at zero: what is left is grey grain,
// the same in all three channels, at about 5 % to 15 % of full scale in the middle.
TEST_F(ShaderPicture, OutsideTheFadesThePictureIsGreyGrainOnly) {
    // One position short of 0.5 s tests the last moment before the fade-in; 600 s lies far past
    // the fade-out.
    const std::int32_t positions[] = {0, at_seconds(0.5) - 1, at_seconds(67.5), at_seconds(70),
                                      at_seconds(600)};
    for (std::int32_t position : positions) {
        SCOPED_TRACE(testing::Message() << "play position " << position);
        const Picture picture = draw_picture(position, 2);
        int grey_mismatches = 0;
        for (int row = first_picture_row; row <= last_picture_row; ++row) {
            for (int column = 0; column < frame_renderer::width; ++column) {
                const std::uint8_t* pixel = picture.at(column, row);
                // Counts picture pixels whose three colour channels are not all equal.
                grey_mismatches += pixel[0] != pixel[1] || pixel[1] != pixel[2];
            }
        }
        EXPECT_EQ(grey_mismatches, 0);

        int lowest = 255;
        int highest = 0;
        // A window in the middle of the picture: rows 180 to 239, columns 270 to 369, red channel
        // only.
        for (int row = 180; row < 240; ++row) {
            for (int column = 270; column < 370; ++column) {
                lowest = std::min<int>(lowest, picture.at(column, row)[0]);
                highest = std::max<int>(highest, picture.at(column, row)[0]);
            }
        }
        // The bounds are 10.2 and 40.8, so the checks demand integer levels from 11 to 40, a
        // little wider than 5 % to 15 %.
        EXPECT_GE(lowest, 0.04 * 255);
        EXPECT_LE(highest, 0.16 * 255);
        EXPECT_GT(highest - lowest, 5) << "no grain";
        EXPECT_TRUE(picture.row_is_black(first_picture_row - 1));
    }
}

// Scene pass only: one position before 1 s, no picture row has a lit pixel; from 1 s on, every
// picture row has one.
TEST_F(ShaderPicture, SceneIsBlackBeforeOneSecondAndShowsTheCityFromIt) {
    const Picture before = draw_picture(at_seconds(1) - 1, 0);
    const Picture from = draw_picture(at_seconds(1), 0);
    int lit_before = 0;
    int lit_from = 0;
    for (int row = first_picture_row; row <= last_picture_row; ++row) {
        lit_before += !before.row_is_black(row);
        lit_from += !from.row_is_black(row);
    }
    EXPECT_EQ(lit_before, 0);
    EXPECT_EQ(lit_from, last_picture_row - first_picture_row + 1);
}

TEST_F(ShaderPicture, PassIndicesOtherThanZeroAndOneRunTheGradePass) {
    const std::int32_t position = at_seconds(0.2);
    const Picture graded = draw_picture(position, 2); // leaves pass 1's picture in the texture
    for (int pass : {3, 7, -1}) {
        // Sets the pass index directly through the uniform, as x = position and y = pass, without
        // going through draw_picture.
        gl_lookup<PfnGlUniform2i>("glUniform2i")(kUniformPassAndPosition, position, pass);
        // Covers the whole viewport, from corner (1, 1) to (-1, -1) in clip coordinates.
        glRects(1, 1, -1, -1);
        Picture again;
        // Reads back what that single draw left in the framebuffer.
        headless::read_pixels(again.rgba);
        EXPECT_EQ(again.rgba, graded.rgba) << "pass index " << pass;
    }
}

} // namespace
