// The arithmetic that keeps the video's frames and sound on the song's clock, and the options'
// checks.
#include "synth/song_time.h"
#include "synth/sound_buffer.h"
#include "tools/intro-render/options/video_plan.h"
#include "tools/intro-render/progress_line.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

VideoPlan planned(const std::vector<std::string>& args) {
    VideoOptions options;
    bool help = false;
    std::string error;
    VideoPlan plan;
    EXPECT_TRUE(parse_video_options(args, options, help, error)) << error;
    EXPECT_TRUE(plan_video(options, plan, error)) << error;
    return plan;
}

// Both argument lists must plan the same video, since 67.6 s is where the song ends: 67.6 s at 60
// frames a second gives 67.6 × 60 = 4056 frames, and the sound starts at the song's first sample.
TEST(VideoPlan, TheWholeSongAtSixtyFramesASecondIs4056FramesAndEverySample) {
    for (const auto& args : {std::vector<std::string>{"-o", "intro.mp4"},
                             std::vector<std::string>{"-o", "intro.mp4", "--to", "67.6"}}) {
        const VideoPlan plan = planned(args);
        EXPECT_EQ(plan.frame_count, 4056);
        EXPECT_EQ(plan.first_sample_frame, 0u);
        // 4056 frames last 67.6 s: the song and 40 frames of silence after it.
        EXPECT_EQ(plan.sample_frame_count, 4056u * 44100u / 60u);
        // The sound covers at least the whole song: 4056 × 44100 / 60 = 2,981,160 sample frames.
        EXPECT_GE(plan.sample_frame_count, kSongFrames);
        // The last frame, number 4055, sits at 4055 / 60 ≈ 67.583 s on the song's clock.
        EXPECT_EQ(plan.frame_position(4055), frame_at_seconds(4055 / 60.0));
    }
}

// The frame count is the range times the rate, rounded. The sound is then sized from that frame
// count, not from the range. At 10 fps from 1 s to 1.55 s, 5.5 rounds to 6 frames, so the sound
// runs 0.6 s rather than 0.55 s. At 29.97 fps up to 1 s, 29.97 rounds to 30 frames, so the sound
// lasts 30 / 29.97 ≈ 1.001 s.
TEST(VideoPlan, TheSoundLastsAsLongAsTheFramesWhenTheRangeIsNotAWholeNumberOfThem) {
    struct Case {
        std::vector<std::string> args;
        int frames;
    };
    for (const Case& c : {Case{{"-o", "a.mp4", "--fps", "10", "--from", "1", "--to", "1.55"}, 6},
                          Case{{"-o", "a.mp4", "--fps", "10", "--from", "1", "--to", "1.54"}, 5},
                          Case{{"-o", "a.mp4", "--fps", "29.97", "--to", "1"}, 30}}) {
        const VideoPlan plan = planned(c.args);
        EXPECT_EQ(plan.frame_count, c.frames);
        EXPECT_EQ(std::int64_t{plan.sample_frame_count}, frame_at_seconds(c.frames / plan.fps()));
    }
}

TEST(VideoPlan, FramesSitAtTheRoundedPlayPositionOfTheirMoment) {
    const VideoPlan plan =
        planned({"-o", "a.mp4", "--fps", "29.97", "--from", "12.3456", "--to", "14"});
    // (14 − 12.3456) × 29.97 ≈ 49.58, so 50 frames.
    EXPECT_EQ(plan.frame_count, std::lround((14 - 12.3456) * 29.97));
    EXPECT_EQ(std::int64_t{plan.first_sample_frame}, frame_at_seconds(12.3456));
    EXPECT_EQ(std::int64_t{plan.sample_frame_count}, frame_at_seconds(plan.frame_count / 29.97));
    for (const int n : {0, 1, 7, plan.frame_count - 1}) {
        // Each frame's position is worked out from its own moment, the start plus n / 29.97
        // seconds. Adding a rounded step per frame instead would drift away from these positions.
        EXPECT_EQ(plan.frame_position(n), frame_at_seconds(12.3456 + n / 29.97)) << n;
    }
    // 0.5 s at 10 fps gives 5 frames. Frame 3 is at 0.3 s, which is 0.3 × 44100 = 13230 sample
    // frames.
    const VideoPlan tenth = planned({"-o", "b.mp4", "--fps", "10", "--to", "0.5"});
    EXPECT_EQ(tenth.frame_count, 5);
    EXPECT_EQ(tenth.frame_position(3), 13230);
}

// One refused command line, paired with a piece of text that the error message must contain.
struct BadUsage {
    std::vector<std::string> args;
    const char* says;
};

// Names the case by its arguments in test listings.
void PrintTo(const BadUsage& usage, std::ostream* out) {
    for (const std::string& arg : usage.args) {
        *out << arg << ' ';
    }
}

class VideoOptionErrors : public ::testing::TestWithParam<BadUsage> {};

// The && runs plan_video only after parsing has accepted the arguments. So the message checked
// comes from whichever of the two steps refused.
TEST_P(VideoOptionErrors, AreRefusedWithAMessage) {
    VideoOptions options;
    bool help = false;
    std::string error;
    VideoPlan plan;
    const bool accepted = parse_video_options(GetParam().args, options, help, error) &&
                          plan_video(options, plan, error);
    EXPECT_FALSE(accepted);
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// The cases cover both parsing and planning. At 10 fps, a range up to 0.04 s gives only 0.4 of a
// frame, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoOptionErrors,
    ::testing::Values(BadUsage{{"--fps", "60"}, "-o OUT.mp4"},
                      BadUsage{{"-o", "intro.mkv"}, "*.mp4"},
                      BadUsage{{"-o", "a.mp4", "--fps", "0"}, "from 0.001 to 1000"},
                      BadUsage{{"-o", "a.mp4", "--fps", "-30"}, "from 0.001 to 1000"},
                      BadUsage{{"-o", "a.mp4", "--fps", "fast"}, "frames per second"},
                      BadUsage{{"-o", "a.mp4", "--fps", "30.0001"}, "at most 3 decimals"},
                      BadUsage{{"-o", "a.mp4", "--crf", "52"}, "from 0 to 51"},
                      BadUsage{{"-o", "a.mp4", "--to", "67.61"},
                               "from 0 to the song's end at 67.6 s, not \"67.61\""},
                      BadUsage{{"-o", "a.mp4", "--from", "-1"}, "--from takes a time in seconds"},
                      BadUsage{{"-o", "a.mp4", "--from", "70"},
                               "from 0 to the song's end at 67.6 s, not \"70\""},
                      BadUsage{{"-o", "a.mp4", "--from", "5", "--to", "5"},
                               "from 5 s to 5 s holds no sample of the song"},
                      BadUsage{{"-o", "a.mp4", "--fps", "10", "--to", "0.04"}, "one frame"},
                      BadUsage{{"-o", "a.mp4", "--frames", "3"}, "unknown argument"},
                      BadUsage{{"-o", "a.mp4", "--to"}, "needs a value"}));

// The rate is frames done over seconds elapsed, and the time left is the remaining frames at that
// rate. For example, 120 frames in 40 s is 3.0 frames/s, and 3936 frames left take 1312 s, shown
// as 21:52. The percentage is cut down, not rounded: 120 / 4056 shows as 2%. With no time elapsed
// there is no rate or time left to show, and past an hour the hours appear, as in 3999 s shown as
// 1:06:39.
TEST(ProgressText, SaysTheFrameTheRateAndTheTimeLeft) {
    EXPECT_EQ(progress_text(0, 4056, 0.0), "frame 0 of 4056 (0%)");
    EXPECT_EQ(progress_text(120, 4056, 40.0), "frame 120 of 4056 (2%), 3.0 frames/s, 21:52 left");
    EXPECT_EQ(progress_text(10, 40000, 1.0), "frame 10 of 40000 (0%), 10.0 frames/s, 1:06:39 left");
    EXPECT_EQ(progress_text(5, 5, 2.0), "frame 5 of 5 (100%), 2.5 frames/s, 0:00 left");
}

} // namespace
