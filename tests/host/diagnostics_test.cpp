/*
 * Tests the rate statistics that frame_stats keeps and writes into the window title, and the lines
 * gl_check_errors prints for pending GL errors. The expected titles read as smoothed rate / frames
 * over elapsed time, minimum rate.
 */
#include "host/diagnostics.h"
#include "host/host_state.h"
#include "tests/host/host_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Frame 1 at time 0 gives an infinite average; the minimum keeps its start of 1000.
TEST_F(HostTest, FirstFrameAtTimeZeroChangesNoRate) {
    frame_stats(0.0f);
    EXPECT_STREQ(host.title, "TIME: 0.00   FRAME: 1   FPS: 0.00 / inf, 1000.00");
    EXPECT_EQ(fake::state().title, host.title);
}

// A zero or negative step leaves fps and the smoothed rate alone while last_time still follows the
// clock; only the average moves: 2 / 0.5 = 4, then 3 / 0.25 = 12.
TEST_F(HostTest, EqualAndBackwardTimesCountFramesButChangeNoRate) {
    frame_stats(0.5f); // step 0.5: fps 2
    frame_stats(0.5f);
    EXPECT_STREQ(host.title, "TIME: 0.50   FRAME: 2   FPS: 1.80 / 4.00, 2.00");
    frame_stats(0.25f);
    EXPECT_EQ(host.stats.last_time, 0.25f);
    EXPECT_EQ(host.stats.fps, 2.0f);
    EXPECT_STREQ(host.title, "TIME: 0.25   FRAME: 3   FPS: 1.80 / 12.00, 2.00");
}

// Each new rate counts 0.9 and the old smoothed value 0.1: 0.9 * 10 = 9, then 0.9 * 20 + 0.1 * 9 =
// 18.9.
TEST_F(HostTest, SmoothingAndMinimum) {
    frame_stats(0.1f);  // fps 10, smoothed 9
    frame_stats(0.15f); // fps 20, smoothed 18.9; the minimum stays 10
    EXPECT_NEAR(host.stats.fps_smoothed, 18.9f, 1e-3f);
    EXPECT_NEAR(host.stats.fps_min, 10.0f, 1e-3f);
}

// Steps of 0.0005 s and 0.0004 s give rates of 2000 and 2500, both above the starting minimum.
TEST_F(HostTest, MinimumStaysAtItsStartWhileEveryRateIsAbove1000) {
    frame_stats(0.0005f);
    frame_stats(0.0009f);
    EXPECT_EQ(host.stats.fps_min, 1000.0f);
    EXPECT_EQ(host.stats.frame_count, 2);
}

// Codes without a name, 0x0503 and 0x0504 here, still print a line with an empty name; the drained
// queue ends with a (gl valid) line and a result of 0.
TEST_F(HostTest, GlErrorsAreNamedAndEndWithValid) {
    fake::state().gl_errors = {0x0500, 0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506};
    CaptureStdout();
    EXPECT_EQ(gl_check_errors("frame.cpp", 42), 0u);
    EXPECT_THAT(lines_of(GetCapturedStdout()),
                ElementsAre("frame.cpp:42\tINVALID_ENUM", "frame.cpp:42\tINVALID_VALUE",
                            "frame.cpp:42\tINVALID_OPERATION", "frame.cpp:42\t", "frame.cpp:42\t",
                            "frame.cpp:42\tOUT_OF_MEMORY",
                            "frame.cpp:42\tINVALID_FRAMEBUFFER_OPERATION",
                            "frame.cpp:42\t(gl valid)"));
    CaptureStdout();
    gl_check_errors("x.cpp", 1);
    EXPECT_EQ(GetCapturedStdout(), "x.cpp:1\t(gl valid)\n");
}

} // namespace
