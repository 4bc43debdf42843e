// Pause and loops over the fake device: the clock holds or wraps exactly, every change goes
// through the one restart, and a device that cannot loop is restarted at the wrapped frame.
#include "host/host_state.h"
#include "host/sound.h"
#include "synth/sound_buffer.h"
#include "tests/host/host_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Song length in frames; a restart at or past it clamps to kLastFrame.
constexpr std::int32_t kEnd = 2'981'120; // frames in the song
constexpr std::int32_t kLastFrame = kEnd - 1;

// The fake records writes by size: a restart at a frame writes the rest of the song, 8 bytes per
// stereo float frame, so frame 45100 writes kSongBytes - 360800 bytes.
std::string write_call(std::int64_t frame) {
    return "sys_audio_write(" + std::to_string(kSongBytes - 8u * std::uint32_t(frame)) + " bytes)";
}

// The loop as the fake records it, first frame and frame count; 0, 0 ends it.
std::string loop_call(std::int32_t first, std::int32_t frames) {
    return "sys_audio_loop(" + std::to_string(first) + ", " + std::to_string(frames) + ")";
}

// Playback that started at frame, with the device having played `samples` frames since; the
// calls made so far are forgotten.
void playing(std::int64_t frame, std::uint32_t samples) {
    // Calls from the restart itself are cleared, so each test sees only its own.
    restart_playback(frame);
    fake::state().audio_samples = samples;
    fake::state().calls.clear();
}

// Sets the loop ahead of playback, again forgetting its calls.
void loop_over(std::int32_t first, std::int32_t frames) {
    set_playback_loop(first, frames);
    fake::state().calls.clear();
}

// ---- Pause ---------------------------------------------------------------------------------

TEST_F(HostTest, PauseStopsTheSoundAndHoldsTheClockWhereItWasHeard) {
    // Started at 44100 with 1000 frames played, the frame heard is 45100; pause reads the device
    // once, resets it and keeps twice that frame in seek_offset.
    playing(44'100, 1'000);
    pause_playback();
    EXPECT_TRUE(playback_paused());
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_position", "sys_audio_reset"));
    EXPECT_EQ(host.playback.seek_offset, 2 * 45'100);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(read_play_position(), 45'100);
    }

    fake::state().calls.clear();
    // Resume restarts the device from the held frame, so 10 frames later the clock reads 45110.
    resume_playback();
    EXPECT_FALSE(playback_paused());
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_reset", write_call(45'100)));
    fake::state().audio_samples = 10;
    EXPECT_EQ(read_play_position(), 45'110);
}

TEST_F(HostTest, WhilePausedEveryRestartMovesOnlyTheHeldFrame) {
    // Paused at 0, a seek forward moves the held frame by one second of 44100 frames; +1 then -1
    // returns it there.
    playing(0, 0);
    pause_playback();
    CaptureStdout();
    audio_seek(+1);
    EXPECT_EQ(read_play_position(), 44'100);
    audio_seek(+1);
    audio_seek(-1);
    EXPECT_EQ(read_play_position(), 44'100);
    // Restarts while paused move only the held frame; kEnd clamps to the last frame.
    restart_playback(551'250);
    EXPECT_EQ(read_play_position(), 551'250);
    restart_playback(kEnd);
    EXPECT_EQ(read_play_position(), kLastFrame);
    GetCapturedStdout();
    // Nothing is written to the device until resume, which writes once from the held frame.
    EXPECT_THAT(fake::calls_starting_with("sys_audio_write"), IsEmpty());

    resume_playback();
    EXPECT_THAT(fake::calls_starting_with("sys_audio_write"), ElementsAre(write_call(kLastFrame)));
}

TEST_F(HostTest, PausingOrResumingTwiceDoesNothingMore) {
    playing(1'000, 500);
    pause_playback();
    fake::state().calls.clear();
    // A second pause makes no device call and keeps the held frame at 1000 + 500.
    pause_playback();
    EXPECT_THAT(fake::state().calls, IsEmpty());
    EXPECT_EQ(read_play_position(), 1'500);
    resume_playback();
    fake::state().calls.clear();
    resume_playback();
    EXPECT_THAT(fake::state().calls, IsEmpty());
}

TEST_F(HostTest, PausedAtTheSongsEndHoldsItsLastFrame) {
    // While playing the clock reaches kEnd itself, but the held frame is clamped to the last one.
    playing(kEnd - 100, 100); // the clock stands at the end
    EXPECT_EQ(read_play_position(), kEnd);
    pause_playback();
    EXPECT_EQ(read_play_position(), kLastFrame);
}

// With no audio device the seek still moves the frame to 44100, and pause and resume keep it.
TEST_F(HostTest, PauseWithoutDeviceHoldsTheFrameOfTheLastSeek) {
    fake::state().audio_available = false;
    CaptureStdout();
    audio_seek(+1);
    GetCapturedStdout();
    pause_playback();
    EXPECT_EQ(read_play_position(), 44'100);
    resume_playback();
    EXPECT_EQ(read_play_position(), 44'100);
}

// ---- The clock with a loop -----------------------------------------------------------------

constexpr std::int32_t kIn = 100'000;
// The loop used below covers frames 100000 to 199999, 100000 frames long.
constexpr std::int32_t kOut = 200'000;

// heard is the frame expected after playback restarted at start and the device then played samples
// frames.
struct ClockCase {
    const char* what;
    std::int64_t start;
    std::uint32_t samples;
    std::int32_t heard;
};

class LoopClockTest : public HostTest, public testing::WithParamInterface<ClockCase> {};

// The loop is set before playback, so the device loops itself and the clock folds its count into
// the loop without restarting it.
TEST_P(LoopClockTest, ReadsTheFrameTheLoopingDevicePlays) {
    const ClockCase& c = GetParam();
    loop_over(kIn, kOut - kIn);
    playing(c.start, c.samples);
    EXPECT_EQ(read_play_position(), c.heard);
    EXPECT_EQ(peek_play_position(), c.heard);
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_position", "sys_audio_position"))
        << "a device that loops is never restarted";
}

// Worked folds: 0 + 250000 is 50000 past the loop's end and reads 150000; 150000 + 1000000 is
// 1050000 past the loop's first frame, 50000 into a pass; 100000 + 4000000000 is a whole number of
// passes past it and reads 100000.
INSTANTIATE_TEST_SUITE_P(
    Clock, LoopClockTest,
    testing::Values(ClockCase{"before the loop", 0, 99'999, 99'999},
                    ClockCase{"its first frame", 0, 100'000, 100'000},
                    ClockCase{"its last frame", 0, 199'999, 199'999},
                    ClockCase{"its end wraps to its first frame", 0, 200'000, 100'000},
                    ClockCase{"inside the second pass", 0, 250'000, 150'000},
                    ClockCase{"after many passes", 150'000, 1'000'000, 150'000},
                    ClockCase{"a count past 32 signed bits", 100'000, 4'000'000'000u, 100'000},
                    ClockCase{"a restart past the end starts where it wraps", 250'000, 0, 150'000}),
    [](const testing::TestParamInfo<ClockCase>& param) { return test_name(param.param.what); });

// 150000 + 49999 = 199999 is still inside the loop, so the clock only asks the device for its
// position.
TEST_F(HostTest, ADeviceThatCannotLoopIsRestartedAtTheWrappedFrame) {
    fake::state().audio_loops = false;
    loop_over(kIn, kOut - kIn);
    playing(150'000, 49'999);
    EXPECT_EQ(read_play_position(), 199'999);
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_position"));

    // 150000 + 50500 = 200500 is 500 past the loop's end and wraps to 100500; a device that cannot
    // loop is reset and written from there.
    fake::state().audio_samples = 50'500; // a frame later, past the loop's end
    fake::state().calls.clear();
    EXPECT_EQ(read_play_position(), 100'500);
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_audio_position", "sys_audio_reset", write_call(100'500)));
    // The frame read right after the restart is the restart frame.
    EXPECT_EQ(read_play_position(), 100'500);

    // A second look within the frame reads the same without restarting.
    fake::state().audio_samples = 100'000;
    fake::state().calls.clear();
    // peek returns 100500 though the fake's count moved, with a position query as its only call.
    EXPECT_EQ(peek_play_position(), 100'500);
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_position"));
}

// ---- Setting and ending a loop ---------------------------------------------------------------

struct SetLoopCase {
    const char* what;
    LoopRange before;
    std::uint32_t samples; // played since frame 0
    std::int64_t first;
    std::int64_t count;
    LoopRange after;
    std::vector<std::string> calls;
    std::int32_t heard;
};

class SetLoopTest : public HostTest, public testing::WithParamInterface<SetLoopCase> {};

// Across the cases the device is asked for its position first and restarted only when the frame
// heard lies outside the new loop, or after a wrap, when its count no longer matches the song.
TEST_P(SetLoopTest, KeepsTheFrameHeardOrStartsThePassage) {
    const SetLoopCase& c = GetParam();
    loop_over(c.before.first, c.before.frames);
    playing(0, c.samples);
    set_playback_loop(c.first, c.count);
    EXPECT_EQ(host.playback.loop, c.after);
    EXPECT_THAT(fake::state().calls, ElementsAreArray(c.calls));
    EXPECT_EQ(read_play_position(), c.heard);
}

// The stored form of the loop from kIn to kOut.
const LoopRange kLoop{kIn, kOut - kIn};
const std::string kPosition = "sys_audio_position";
const std::string kReset = "sys_audio_reset";

// Worked cases: 250000 frames played in kLoop are heard as 150000, so ending or moving the loop
// restarts there; a request from -5 for 2^40 frames clamps to the whole song, and one from past
// the end to the last frame alone.
INSTANTIATE_TEST_SUITE_P(
    Loops, SetLoopTest,
    testing::Values(
        SetLoopCase{"inside plays on",
                    {},
                    150'000,
                    kIn,
                    kOut - kIn,
                    kLoop,
                    {kPosition, loop_call(kIn, kOut - kIn)},
                    150'000},
        SetLoopCase{"at its first frame plays on",
                    {},
                    kIn,
                    kIn,
                    kOut - kIn,
                    kLoop,
                    {kPosition, loop_call(kIn, kOut - kIn)},
                    kIn},
        SetLoopCase{"before it starts it",
                    {},
                    50'000,
                    kIn,
                    kOut - kIn,
                    kLoop,
                    {kPosition, kReset, loop_call(kIn, kOut - kIn), write_call(kIn)},
                    kIn},
        SetLoopCase{"at its end starts it",
                    {},
                    kOut,
                    kIn,
                    kOut - kIn,
                    kLoop,
                    {kPosition, kReset, loop_call(kIn, kOut - kIn), write_call(kIn)},
                    kIn},
        SetLoopCase{"the same again tells the device nothing",
                    kLoop,
                    150'000,
                    kIn,
                    kOut - kIn,
                    kLoop,
                    {kPosition},
                    150'000},
        SetLoopCase{"ending it before a wrap plays on",
                    kLoop,
                    150'000,
                    0,
                    0,
                    {},
                    {kPosition, loop_call(0, 0)},
                    150'000},
        SetLoopCase{"ending it after a wrap restarts at the frame heard",
                    kLoop,
                    250'000,
                    0,
                    0,
                    {},
                    {kPosition, kReset, loop_call(0, 0), write_call(150'000)},
                    150'000},
        SetLoopCase{"moving it after a wrap restarts at the frame heard",
                    kLoop,
                    250'000,
                    140'000,
                    40'000,
                    {140'000, 40'000},
                    {kPosition, kReset, loop_call(140'000, 40'000), write_call(150'000)},
                    150'000},
        SetLoopCase{"a negative count ends it",
                    kLoop,
                    150'000,
                    kIn,
                    -5,
                    {},
                    {kPosition, loop_call(0, 0)},
                    150'000},
        SetLoopCase{"clamped into the song",
                    {},
                    1'000,
                    -5,
                    std::int64_t{1} << 40,
                    {0, kEnd},
                    {kPosition, loop_call(0, kEnd)},
                    1'000},
        SetLoopCase{"from past the end, the last frame",
                    {},
                    1'000,
                    kEnd + 10,
                    5,
                    {kLastFrame, 1},
                    {kPosition, kReset, loop_call(kLastFrame, 1), write_call(kLastFrame)},
                    kLastFrame}),
    [](const testing::TestParamInfo<SetLoopCase>& param) { return test_name(param.param.what); });

// ---- Seeks inside a loop -------------------------------------------------------------------

struct LoopSeekCase {
    // samples counts from kIn, where playback started; direction is +1 or -1 second.
    const char* what;
    std::uint32_t samples; // played since the loop's first frame
    std::int32_t direction;
    std::int32_t restart_frame;
};

class LoopSeekTest : public HostTest, public testing::WithParamInterface<LoopSeekCase> {};

// One second from the frame heard, as without a loop; then a frame past the loop's end wraps
// into it, and one before it plays on into it.
TEST_P(LoopSeekTest, MovesASecondFromTheFrameHeard) {
    // Worked: 150000 + 44100 = 194100; 180000 + 44100 = 224100 wraps back by 100000 to 124100;
    // 120000 - 44100 = 75900 lies before the loop; 310000 played is three passes and 10000, heard
    // at 110000, less 44100 is 65900.
    const LoopSeekCase& c = GetParam();
    loop_over(kIn, kOut - kIn);
    playing(kIn, c.samples);
    CaptureStdout();
    audio_seek(c.direction);
    EXPECT_EQ(GetCapturedStdout(), "last offset 200000\n");
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_audio_position", "sys_audio_reset", write_call(c.restart_frame)));
    EXPECT_EQ(read_play_position(), c.restart_frame);
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, LoopSeekTest,
    testing::Values(LoopSeekCase{"forward inside", 50'000, +1, 194'100},
                    LoopSeekCase{"forward past the end wraps", 80'000, +1, 124'100},
                    LoopSeekCase{"back inside", 50'000, -1, 105'900},
                    LoopSeekCase{"back before it plays on into it", 20'000, -1, 75'900},
                    LoopSeekCase{"back after passes counts from the frame heard", 310'000, -1,
                                 65'900}),
    [](const testing::TestParamInfo<LoopSeekCase>& param) { return test_name(param.param.what); });

// ---- Pause and loops together ---------------------------------------------------------------

TEST_F(HostTest, ALoopSetWhilePausedMovesTheHeldFrameIntoItAndResumesThere) {
    // Paused at 50000, a loop that starts after the held frame moves it to kIn; the device is
    // reset and told the loop but written nothing until resume.
    playing(50'000, 0);
    pause_playback();
    fake::state().calls.clear();
    set_playback_loop(kIn, kOut - kIn);
    EXPECT_THAT(fake::state().calls, ElementsAre(kPosition, kReset, loop_call(kIn, kOut - kIn)));
    EXPECT_EQ(read_play_position(), kIn);

    fake::state().calls.clear();
    resume_playback();
    EXPECT_THAT(fake::state().calls, ElementsAre(kReset, write_call(kIn)));
}

TEST_F(HostTest, PauseInsideALoopHoldsTheWrappedFrame) {
    fake::state().audio_loops = false; // and is not taken for the device's end of the loop
    loop_over(kIn, kOut - kIn);
    // kIn + 150000 = 250000 wraps to 150000; that frame stays held after the loop ends, and
    // nothing is written while paused.
    playing(kIn, 150'000);
    pause_playback();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(read_play_position(), 150'000);
    }
    EXPECT_THAT(fake::calls_starting_with("sys_audio_write"), IsEmpty());
    set_playback_loop(0, 0);
    EXPECT_EQ(read_play_position(), 150'000);
}

} // namespace
