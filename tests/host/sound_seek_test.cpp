/*
 * Checks seeking and restarting the song against the fake audio device. seek_offset counts floats
 * into SoundBuffer, two per stereo frame, and each restart resets the device and writes one header
 * from that float to the song's end. The play position is the device's frame count plus half the
 * offset. audio_seek reads the device position, moves one second (44,100 frames), clamps at the
 * start, wraps at the end, and prints the offset it had before. restart_playback clamps any frame
 * into the song and prints nothing.
 */
#include "host/frame_inputs.h"
#include "host/host_state.h"
#include "host/sound.h"
#include "host/window_context.h"
#include "synth/render_song.h"
#include "synth/sound_buffer.h"
#include "tests/host/host_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The one header plays from float index to the end of the song, and the offset says so.
void expect_playing_from(std::int32_t index) {
    EXPECT_EQ(host.playback.seek_offset, index);
    EXPECT_EQ(host.playback.wave_header.data, SoundBuffer + index);
    // The length is the bytes left after index floats of 4 bytes each. For index 88,200 that is
    // 23,848,960 - 352,800 = 23,496,160 bytes.
    EXPECT_EQ(host.playback.wave_header.length_bytes, kSongBytes - 4u * std::uint32_t(index));
}

// This is the call the fake records for a header of that length.
std::string write_call(std::int32_t index) {
    return "sys_audio_write(" + std::to_string(kSongBytes - 4u * std::uint32_t(index)) + " bytes)";
}

struct SeekCase {
    const char* what;
    std::int32_t offset_before;
    std::uint32_t device_samples;
    std::int32_t direction;
    std::int32_t expected_offset;
};

class SeekTest : public HostTest, public testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, RestartsPlaybackAtTheComputedIndex) {
    const SeekCase& c = GetParam();
    host.playback.seek_offset = c.offset_before;
    fake::state().audio_samples = c.device_samples;
    CaptureStdout();
    audio_seek(c.direction);
    EXPECT_EQ(GetCapturedStdout(), "last offset " + std::to_string(c.offset_before) + "\n");
    expect_playing_from(c.expected_offset);
    EXPECT_THAT(fake::state().calls, ElementsAre("sys_audio_position", "sys_audio_reset",
                                                 write_call(c.expected_offset)));
}

// kEnd counts frames. Floats are twice that and bytes eight times: 2,981,120 × 8 = 23,848,960, the
// size init_sound writes.
constexpr std::uint32_t kEnd = 2'981'120; // frames in the song
constexpr std::int32_t kLastFrame = 2'981'119;

// Each case moves from frames to floats. From kEnd, forward gives 44,100 frames past the end,
// which wraps to 44,100 frames, or offset 88,200. Back gives 2,937,020 frames, or 5,874,040. From
// 2,937,020, forward lands exactly on kEnd and wraps to 0. With offset 88,200 and 44,100 device
// frames, the position is 88,200 frames, and forward gives 132,300 frames, or 264,600.
INSTANTIATE_TEST_SUITE_P(
    Seeks, SeekTest,
    testing::Values(SeekCase{"forward from the start", 0, 0, +1, 88'200},
                    SeekCase{"back at 0.4 s clamps to the start", 0, 17'640, -1, 0},
                    SeekCase{"forward 0.5 s before the end wraps", 0, kEnd - 22'050, +1, 44'100},
                    SeekCase{"forward exactly at the end", 0, kEnd, +1, 88'200},
                    SeekCase{"back exactly at the end", 0, kEnd, -1, 5'874'040},
                    SeekCase{"landing on the end wraps to 0", 0, 2'937'020, +1, 0},
                    SeekCase{"counts from the current playback", 88'200, 44'100, +1, 264'600},
                    SeekCase{"back from a later playback", 264'600, 0, -1, 176'400}),
    [](const testing::TestParamInfo<SeekCase>& param) { return test_name(param.param.what); });

struct RestartCase {
    const char* what;
    std::int64_t frame;
    std::int32_t expected_frame;
};

class RestartTest : public HostTest, public testing::WithParamInterface<RestartCase> {};

// Whatever frame is asked for, the offset stays even and inside the song, and the clock reads
// the frame playback restarted at.
TEST_P(RestartTest, PlaysFromTheFrameInsideTheSong) {
    const RestartCase& c = GetParam();
    // The earlier offset must be replaced, and the 500 device frames must not show in the clock
    // afterward.
    host.playback.seek_offset = 88'200; // a playback that started elsewhere
    fake::state().audio_samples = 500;
    CaptureStdout();
    restart_playback(c.frame);
    EXPECT_EQ(GetCapturedStdout(), "") << "only a seek reports its offset";
    // The offset is twice the frame, so frame 1 plays from float 2 and the offset stays even.
    expect_playing_from(2 * c.expected_frame);
    EXPECT_THAT(fake::state().calls,
                ElementsAre("sys_audio_reset", write_call(2 * c.expected_frame)));
    EXPECT_EQ(read_play_position(), c.expected_frame);
}

// Frames past the end clamp to kLastFrame, even kEnd itself. Negative frames clamp to 0, including
// ones far beyond 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Restarts, RestartTest,
    testing::Values(RestartCase{"the first frame", 0, 0}, RestartCase{"an odd frame", 1, 1},
                    RestartCase{"a link's 12.5 s", 551'250, 551'250},
                    RestartCase{"the last frame", kLastFrame, kLastFrame},
                    RestartCase{"the end is the last frame", kEnd, kLastFrame},
                    RestartCase{"far past the end", std::int64_t{1} << 40, kLastFrame},
                    RestartCase{"before the start", -1, 0},
                    RestartCase{"far before the start", -(std::int64_t{1} << 40), 0}),
    [](const testing::TestParamInfo<RestartCase>& param) { return test_name(param.param.what); });

TEST_F(HostTest, SeekWithoutDeviceMovesOnlyByTheOffset) {
    // With no device, only the offset moves: +1, +1, -1 leaves 88,200 floats, and the clock reads
    // half of that.
    fake::state().audio_available = false;
    fake::state().audio_samples = 12'345; // never reported
    CaptureStdout();
    audio_seek(+1);
    audio_seek(+1);
    audio_seek(-1);
    GetCapturedStdout();
    EXPECT_EQ(host.playback.seek_offset, 88'200);
    EXPECT_EQ(read_play_position(), 44'100);
}

TEST_F(HostTest, SeveralSeeksInOneDrainEachReadThePositionAnew) {
    create_window_and_table();
    fake::state().audio_samples = 1'000;
    for (int i = 0; i < 3; ++i) {
        // Three right-arrow key-downs are queued, so one pump of the messages seeks three times.
        fake::state().messages.push_back({nullptr, kWmKeyDown, kVkRight, 0, 0, 0, 0});
    }
    CaptureStdout();
    host.window.swap_and_pump();
    // The first seek plays from 1000 frames + 1 s; each restart counts from 0 again.
    EXPECT_THAT(lines_of(GetCapturedStdout()),
                ElementsAre("last offset 0", "last offset 90200", "last offset 178400"));
    EXPECT_EQ(host.playback.seek_offset, 266'600);
    EXPECT_EQ(fake::calls_starting_with("sys_audio_position").size(), 3u);
}

TEST_F(HostTest, PlayPositionAddsHalfTheOffsetToTheDeviceCount) {
    host.playback.seek_offset = 88'200;
    fake::state().audio_samples = 100;
    // 88,200 / 2 + 100 = 44,200 frames. At 44,100 frames a second, 44,100 frames read as 1.0 s.
    EXPECT_EQ(read_play_position(), 44'200);
    EXPECT_EQ(host.playback.device_position, 100u);
    EXPECT_FLOAT_EQ(time_from_position(44'100), 1.0f);
    EXPECT_EQ(time_from_position(0), 0.0f);
}

TEST_F(HostTest, StartsRenderThreadBeforeTheDevice) {
    init_sound();
    // The render thread is started before the device opens. The one header prepared and written
    // covers the whole song, 23,848,960 bytes.
    EXPECT_THAT(
        fake::state().calls,
        ElementsAre("sys_thread_start", "sys_audio_open(tag 3, 2 channels, 44100 Hz, 32 bits)",
                    "sys_audio_prepare(23848960 bytes)", "sys_audio_write(23848960 bytes)"));
    EXPECT_EQ(host.playback.wave_header.data, SoundBuffer);
    // The device is handed the whole song and the render thread's progress, nothing less.
    const AudioSource& source = fake::state().audio_source;
    EXPECT_EQ(source.samples, SoundBuffer);
    EXPECT_EQ(source.frame_count, kSongFrames);
    EXPECT_EQ(source.finished_frames, &rendered_frames);
}

} // namespace
