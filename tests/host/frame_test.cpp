/*
 * Tests the GL traffic of a frame as the fake backend records it: the chain of shader passes with
 * their position uniform and framebuffer copies, the mapping from cursor to mouse values, and the
 * order intro_frame keeps of mouse uniform, passes, title, swap and Escape query. The frame tests
 * script the shader file as missing, so no program is built, and the captured output is dropped.
 */
#include "host/diagnostics.h"
#include "host/frame_inputs.h"
#include "host/frame_passes.h"
#include "host/host_state.h"
#include "host/intro_main.h"
#include "host/sound.h"
#include "tests/host/host_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// The recorded text of a pass chain: bind and filter once at its start, a full rectangle per pass,
// and a copy from the framebuffer into the bound texture between passes.
const char* const kBind = "glBindTexture(0xDE1, 1)";
const char* const kFilter = "glTexParameteri(0xDE1, 0x2801, 0x2601)";
const char* const kRect = "glRects(1, 1, -1, -1)";
const char* const kCopy = "glCopyTexImage2D(0xDE1, 0, 0x8058, 0, 0, 640, 420, 0)";

// What reached the GL, in order; how the entry points were found is left out.
std::vector<std::string> gl_calls() {
    return fake::calls_starting_with("gl");
}

// Uniform location 1 carries the play position and the pass number.
std::string pass_uniform(std::int32_t position, int pass) {
    return "glUniform2i(1, " + std::to_string(position) + ", " + std::to_string(pass) + ")";
}

// Three passes by default; the picture of the last pass is drawn but not copied.
TEST_F(HostTest, PassesSetUniformsDrawAndCopyBetween) {
    draw_frame_passes(123'456);
    EXPECT_THAT(gl_calls(), ElementsAre(kBind, kFilter, pass_uniform(123'456, 0), kRect, kCopy,
                                        pass_uniform(123'456, 1), kRect, kCopy,
                                        pass_uniform(123'456, 2), kRect));
}

TEST_F(HostTest, PassesStopAfterTheAskedPassWithItsPictureInTheFramebuffer) {
    struct Case {
        int last_pass;
        std::vector<std::string> gl;
    };
    const Case cases[] = {
        {0, {kBind, kFilter, pass_uniform(7, 0), kRect}},
        {1, {kBind, kFilter, pass_uniform(7, 0), kRect, kCopy, pass_uniform(7, 1), kRect}},
        {2,
         {kBind, kFilter, pass_uniform(7, 0), kRect, kCopy, pass_uniform(7, 1), kRect, kCopy,
          pass_uniform(7, 2), kRect}},
    };
    for (const Case& c : cases) {
        // Clearing the record between cases keeps each comparison to the calls of its own chain.
        fake::state().calls.clear();
        draw_frame_passes(7, c.last_pass);
        EXPECT_EQ(gl_calls(), c.gl) << "last pass " << c.last_pass;
    }
}

// The cases fit x mapped as (x - 325) / 640 and y as (y - 225) / 420: the corner 0, 0 gives -325 /
// 640 = -0.5078125 and -225 / 420, and 965, 645 gives 1, 1.
TEST(MouseValues, CentreCornerAndFarCorner) {
    struct Case {
        std::int32_t x, y;
        float mx, my;
    };
    for (const Case& c : {Case{325, 225, 0.0f, 0.0f}, Case{0, 0, -0.5078125f, -0.53571427f},
                          Case{965, 645, 1.0f, 1.0f}}) {
        const MouseValues m = mouse_values(c.x, c.y, false);
        EXPECT_EQ(m.x, c.mx) << c.x;
        EXPECT_EQ(m.y, c.my) << c.y;
        EXPECT_EQ(m.button, 0.0f);
    }
    EXPECT_EQ(mouse_values(0, 0, true).button, 1.0f);
}

// The fake reports the right button down and 44100 frames played; with a seek offset of 88200 the
// position is 88200 / 2 + 44100 = 88200, time 2.00, and a first step of 2 s gives a rate of 0.5,
// smoothed to 0.45.
TEST_F(HostTest, FrameSendsMouseAndPositionToTheGlThenTitleAndSwap) {
    create_window_and_table();
    fake::state().file_times["../shader.glsl"] = {kErrorNoEntry, 0};
    fake::state().cursor_x = 0;
    fake::state().cursor_y = 0;
    fake::state().key_down_queries[kVkRButton] = 1;
    fake::state().audio_samples = 44'100;
    host.playback.seek_offset = 88'200;
    CaptureStdout();
    CaptureStderr();
    const bool go_on = intro_frame();
    GetCapturedStdout();
    GetCapturedStderr();

    EXPECT_TRUE(go_on);
    // The mouse values first, then the passes at the play position (offset / 2 + device count).
    EXPECT_THAT(gl_calls(),
                ElementsAre("glUniform3f(0, -0.5078125, -0.53571427, 1)", kBind, kFilter,
                            pass_uniform(88'200, 0), kRect, kCopy, pass_uniform(88'200, 1), kRect,
                            kCopy, pass_uniform(88'200, 2), kRect));
    EXPECT_EQ(fake::state().title, "TIME: 2.00   FRAME: 1   FPS: 0.45 / 0.50, 0.50");
    // After the last pass: the title, the swap, then the Escape query that decides whether to
    // go on.
    const auto& calls = fake::state().calls;
    // Guards the slice of the last four calls taken below.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
                ElementsAre(kRect, "sys_set_window_title", "sys_swap_buffers",
                            "sys_key_down_or_pressed(0x1B)"));
}

// The fake reports Escape only from its second query on, so the first frame goes on and the second
// says stop.
TEST_F(HostTest, FrameSaysStopOnlyWhenEscapeIsDownAfterIt) {
    create_window_and_table();
    fake::state().file_times["../shader.glsl"] = {kErrorNoEntry, 0};
    fake::state().escape_after_queries = 1;
    CaptureStdout();
    CaptureStderr();
    const bool first = intro_frame();
    const bool second = intro_frame();
    GetCapturedStdout();
    GetCapturedStderr();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // The stopping frame is finished: drawn, titled and presented.
    EXPECT_EQ(fake::calls_starting_with("sys_swap_buffers").size(), 2u);
    EXPECT_THAT(fake::state().title, testing::HasSubstr("FRAME: 2"));
}

// With no seek offset and no frames played the position is 0 for every pass, and the stats record
// time 0.
TEST_F(HostTest, BeforeTheDeviceMovesEveryPassGetsPositionZero) {
    create_window_and_table();
    fake::state().file_times["../shader.glsl"] = {kErrorNoEntry, 0};
    CaptureStdout();
    CaptureStderr();
    intro_frame();
    GetCapturedStdout();
    GetCapturedStderr();
    EXPECT_THAT(
        fake::calls_starting_with("glUniform2i"),
        ElementsAre("glUniform2i(1, 0, 0)", "glUniform2i(1, 0, 1)", "glUniform2i(1, 0, 2)"));
    EXPECT_EQ(host.stats.last_time, 0.0f);
}

} // namespace
