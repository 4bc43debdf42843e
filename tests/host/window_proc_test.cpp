/*
 * Checks the window procedure message by message against a fake that records system and GL calls,
 * then the per-frame swap-and-pump and a failed window creation. Each case lists the calls the
 * procedure makes in order. A seek is expected as a single sys_audio_position entry, because the
 * sys_audio_reset and sys_audio_write calls that follow it are dropped before comparing.
 */
#include "host/host_state.h"
#include "host/sound.h"
#include "host/window_context.h"
#include "tests/host/host_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// One message and its expected call log; wparam and lparam go unchanged into the procedure's last
// two arguments.
struct ProcCase {
    const char* what;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
    std::vector<std::string> calls; // what the procedure does, in order
};

class WindowProcTest : public HostTest, public testing::WithParamInterface<ProcCase> {};

TEST_P(WindowProcTest, FollowsTheRules) {
    const ProcCase& c = GetParam();
    CaptureStdout();
    // The window handle is null throughout. Stdout is captured and discarded because only the
    // recorded calls are compared, not what the procedure prints.
    window_proc(nullptr, c.message, c.wparam, c.lparam);
    GetCapturedStdout();
    std::vector<std::string> calls;
    for (const auto& call : fake::state().calls) {
        // Seeks show as their device calls; keep only the first of them.
        if (call.rfind("sys_audio_reset", 0) != 0 && call.rfind("sys_audio_write", 0) != 0) {
            calls.push_back(call);
        }
    }
    EXPECT_EQ(calls, c.calls) << c.what;
}

// Close, destroy and escape, whether escape comes as a key or a character, all end in this one
// call and nothing else.
const std::string kPostQuit = "sys_post_quit_message(0)";
const std::string kSeek = "sys_audio_position";

// Only the exact command values 0xF140 and 0xF170 are swallowed with no call at all; 0xF141
// reaches the default procedure, so no low bits are masked off. For size, lparam holds the width
// in its low 16 bits and the height in its high bits: (420 << 16) | 640 gives a 640 by 420
// viewport. The characters '%' and '\'' have the codes 0x25 and 0x27, the same as the arrow keys,
// so they seek the same way.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    testing::Values(
        ProcCase{"close is swallowed", kWmClose, 0, 0, {kPostQuit}},
        ProcCase{"destroy quits", kWmDestroy, 0, 0, {kPostQuit}},
        ProcCase{"escape key quits", kWmKeyDown, 0x1B, 0, {kPostQuit}},
        ProcCase{"escape character quits", kWmChar, 0x1B, 0, {kPostQuit}},
        ProcCase{"screen saver suppressed", kWmSysCommand, 0xF140, 0, {}},
        ProcCase{"monitor power suppressed", kWmSysCommand, 0xF170, 0, {}},
        ProcCase{"extra low bits are not suppressed",
                 kWmSysCommand,
                 0xF141,
                 0,
                 {"sys_default_window_proc(0x112, 0xF141)"}},
        ProcCase{"size sets the viewport",
                 kWmSize,
                 0,
                 (420 << 16) | 640,
                 {"glViewport(0, 0, 640, 420)", "sys_default_window_proc(0x5, 0x0)"}},
        ProcCase{"minimised gives a zero viewport",
                 kWmSize,
                 1,
                 0,
                 {"glViewport(0, 0, 0, 0)", "sys_default_window_proc(0x5, 0x1)"}},
        ProcCase{"left arrow seeks back",
                 kWmKeyDown,
                 0x25,
                 0,
                 {kSeek, "sys_default_window_proc(0x100, 0x25)"}},
        ProcCase{"right arrow seeks forward",
                 kWmKeyDown,
                 0x27,
                 0,
                 {kSeek, "sys_default_window_proc(0x100, 0x27)"}},
        ProcCase{
            "percent seeks back", kWmChar, '%', 0, {kSeek, "sys_default_window_proc(0x102, 0x25)"}},
        ProcCase{"apostrophe seeks forward",
                 kWmChar,
                 '\'',
                 0,
                 {kSeek, "sys_default_window_proc(0x102, 0x27)"}},
        ProcCase{"other keys go to the default",
                 kWmKeyDown,
                 0x41,
                 0,
                 {"sys_default_window_proc(0x100, 0x41)"}}),
    [](const testing::TestParamInfo<ProcCase>& param) { return test_name(param.param.what); });

// The offset goes 0, then 88200, then 176400, then back to 88200. Each printed line matches the
// offset as it stood before that seek.
TEST_F(HostTest, ArrowAndCharacterSeekTheSameWay) {
    CaptureStdout();
    window_proc(nullptr, kWmChar, '\'', 0);
    window_proc(nullptr, kWmKeyDown, kVkRight, 0);
    window_proc(nullptr, kWmKeyDown, kVkLeft, 0);
    EXPECT_THAT(lines_of(GetCapturedStdout()),
                ElementsAre("last offset 0", "last offset 88200", "last offset 176400"));
    EXPECT_EQ(host.playback.seek_offset, 88'200);
}

TEST_F(HostTest, PumpDoesNothingBeforeCreation) {
    // Before the window exists, the pump neither swaps nor dispatches anything, and the message
    // stays queued.
    fake::state().messages.push_back({nullptr, kWmClose, 0, 0, 0, 0, 0});
    host.window.swap_and_pump();
    EXPECT_TRUE(fake::state().calls.empty());
    EXPECT_EQ(fake::state().messages.size(), 1u);
}

TEST_F(HostTest, PumpSwapsThenDrainsUntilTheQuitMessage) {
    // The swap comes first, then the queued messages are dispatched. Close posts quit, yet the
    // size message behind it is still handled, and the drain ends with the quit message held in
    // msg.
    create_window_and_table();
    auto& messages = fake::state().messages;
    messages.push_back({nullptr, kWmClose, 0, 0, 0, 0, 0});
    messages.push_back({nullptr, kWmSize, 0, (200 << 16) | 300, 0, 0, 0});
    host.window.swap_and_pump();
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_swap_buffers", kPostQuit, "glViewport(0, 0, 300, 200)",
                            "sys_default_window_proc(0x5, 0x0)"));
    EXPECT_EQ(host.window.msg.message, kWmQuit);

    // The quit message was taken: the next frame's drain goes on normally.
    fake::state().calls.clear();
    messages.push_back({nullptr, kWmKeyDown, 0x41, 0, 0, 0, 0});
    host.window.swap_and_pump();
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_swap_buffers", "sys_default_window_proc(0x100, 0x41)"));
}

TEST_F(HostTest, FailedCreationReleasesShowsTheBoxAndKeepsNoHandles) {
    // A zero from sys_window_init makes the context deinit and show the error box. initialized
    // stays true while created is false and both handles remain null.
    fake::state().window_init_result = 0;
    WindowContext context(pixel_format);
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_window_init(depth 32, alpha 8)", "sys_window_deinit",
                            "sys_message_box(window_init()!, error)"));
    EXPECT_TRUE(context.initialized);
    EXPECT_FALSE(context.created);
    EXPECT_EQ(context.handles.glrc, nullptr);
    EXPECT_EQ(context.handles.hwnd, nullptr);
}

} // namespace
