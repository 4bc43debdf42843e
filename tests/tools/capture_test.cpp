// intro-render video end to end: a short capture checked with ffprobe and against the frame
// tool, the errors that stop it before or during the capture, and interrupts.
#include "tests/tools/interrupted_run.h"
#include "tests/tools/media_probe.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/frame_renderer.h"
#include "tools/intro-render/options/video_plan.h"
#include "tools/intro-render/video_capture.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// std::system returns 0 only when both tools ran and exited with 0; their output is discarded.
// Both are needed, because the capture runs ffmpeg and the checks run ffprobe.
bool have_ffmpeg() {
    return std::system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0;
}

// GTEST_SKIP returns from the enclosing function, so this macro skips the test only when used
// directly in a test body, not inside a helper.
#define REQUIRE_FFMPEG()                                                                           \
    if (!have_ffmpeg()) {                                                                          \
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup-debian.sh)";          \
    }

// Half a second at 10 frames a second, inside the shot that starts at 10 s.
constexpr double from_seconds = 11.0;
// 0.5 s at 10 frames a second is 5 frames. from_seconds matches the "--from 11" given to the
// command below.
constexpr int frame_count = 5;

TEST(VideoCapture, AShortRangeHasItsFramesItsSoundAndTheFrameToolsPictures) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    const fs::path video = folder / "short.mp4";
    ASSERT_EQ(run_command(run_video, {"-o", video.string(), "--fps", "10", "--from", "11", "--to",
                                      "11.5", "--crf", "18"}),
              0);
    // Exactly one entry after success: the temporary output was renamed and nothing else was left
    // behind.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"short.mp4"}) << "temporary files left";

    // probe_stream returns the stream's fields by name as strings. nb_read_frames is the number of
    // frames actually decoded, so it checks the frame count, not a header value.
    auto picture = probe_stream(video, "v:0");
    EXPECT_EQ(picture["codec_name"], "h264");
    EXPECT_EQ(picture["pix_fmt"], "yuv420p");
    EXPECT_EQ(picture["width"], "640");
    EXPECT_EQ(picture["height"], "420");
    EXPECT_EQ(picture["nb_read_frames"], std::to_string(frame_count));
    auto sound = probe_stream(video, "a:0");
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_EQ(sound["sample_rate"], "44100");
    EXPECT_EQ(sound["channels"], "2");
    ASSERT_FALSE(sound["duration"].empty());
    // The tolerance 0.05 s is half the 0.1 s frame period at 10 fps.
    EXPECT_NEAR(std::stod(sound["duration"]), 0.5, 0.1 / 2) << "within half a frame at 10 fps";

    // Frame 3 of the video is the frame tool's picture at the same play position, up to the
    // codec's error; a flat picture would make that comparison say nothing.
    const int index = 3;
    // The plan repeats the capture's settings: millifps 10'000 is 10.000 fps, and from is 11 s.
    // frame_position(3) is therefore the play position the capture used for frame 3.
    VideoPlan plan;
    plan.millifps = 10'000;
    plan.from = from_seconds;
    const fs::path still = folder / "still.png";
    ASSERT_EQ(run_command(run_frame, {"--position", std::to_string(plan.frame_position(index)),
                                      "-o", still.string()}),
              0);
    const RgbPicture expected = read_png_rgb(still);
    const std::vector<std::uint8_t> decoded =
        decode_frame(video, index, frame_renderer::width, frame_renderer::height);
    ASSERT_EQ(decoded.size(), expected.rgb.size());
    double difference = 0.0;
    double mean = 0.0;
    // difference becomes the mean absolute per-byte error over all RGB channels. mean is the
    // average byte of the expected picture.
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        difference += std::abs(int{decoded[i]} - int{expected.rgb[i]});
        mean += expected.rgb[i];
    }
    difference /= static_cast<double>(decoded.size());
    mean /= static_cast<double>(decoded.size());
    // spread is the mean absolute deviation from that average. With difference 2, the picture must
    // have spread above 10, so a near-flat frame cannot pass by matching another flat frame.
    double spread = 0.0;
    for (const std::uint8_t value : expected.rgb) {
        spread += std::fabs(value - mean);
    }
    spread /= static_cast<double>(expected.rgb.size());
    EXPECT_LT(difference, 4.0) << "mean absolute difference per channel";
    EXPECT_GT(spread, 5.0 * difference) << "the picture should vary far more than the error";

    // Frames come upright: the difference to the picture upside down is far larger.
    double flipped = 0.0;
    // Bytes per row at 3 per pixel. Decoded row y is compared with expected row height - 1 - y. If
    // the frames came out bottom-up, this flipped error would be the small one, and the check
    // would fail.
    const std::size_t row = std::size_t{frame_renderer::width} * 3;
    for (std::size_t y = 0; y < std::size_t{frame_renderer::height}; ++y) {
        for (std::size_t x = 0; x < row; ++x) {
            flipped += std::abs(int{decoded[y * row + x]} -
                                int{expected.rgb[(frame_renderer::height - 1 - y) * row + x]});
        }
    }
    EXPECT_GT(flipped / static_cast<double>(decoded.size()), 3.0 * difference);
}

// One option error that must stop the command before any capture.
struct EarlyFailure {
    const char* name;
    std::vector<std::string> args; // "OUT" stands for a file in the scratch folder
    bool without_ffmpeg;
    int exit_code;
    const char* says;
};

class VideoErrors : public ::testing::TestWithParam<EarlyFailure> {};

TEST_P(VideoErrors, StopBeforeTheCaptureWithAMessageAndNoFile) {
    ScratchFolder folder;
    // Created in every case, so the folder check below expects "bin" alone and shows that no
    // output file was made. In the NoFfmpeg case, PATH points only at this empty folder, so no
    // ffmpeg can be found.
    const fs::path empty_path = folder / "bin";
    fs::create_directories(empty_path);
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "OUT") {
            arg = (folder / "out.mp4").string();
        }
    }
    // Holds the changed PATH for the rest of the test, only in the cases that ask for it.
    std::optional<ScopedEnvironment> path;
    if (GetParam().without_ffmpeg) {
        path.emplace("PATH", empty_path.string());
    }
    ::testing::internal::CaptureStderr();
    // stderr is captured around the call so the message can be matched, and so it does not clutter
    // the test output.
    const int code = run_command(run_video, args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, GetParam().exit_code);
    EXPECT_THAT(said, HasSubstr(GetParam().says));
    // Only the folder made above: an early failure creates no output and no temporary file.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"bin"});
}

// As these cases show, an environment or file problem exits with 1 and an option value out of
// range exits with 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoErrors,
    ::testing::Values(
        EarlyFailure{"NoFfmpeg", {"-o", "OUT", "--to", "1"}, true, 1, "apt-get install ffmpeg"},
        EarlyFailure{"UnwritablePath",
                     {"-o", "/nonexistent-folder/out.mp4", "--to", "1"},
                     false,
                     1,
                     "cannot write '/nonexistent-folder/out.mp4'"},
        EarlyFailure{"PastTheSong",
                     {"-o", "OUT", "--from", "60", "--to", "70"},
                     false,
                     2,
                     "--to takes a time in seconds from 0 to the song's end at 67.6 s"},
        EarlyFailure{"ZeroFps", {"-o", "OUT", "--fps", "0"}, false, 2, "from 0.001 to 1000"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(VideoCapture, AFailingFfmpegIsReportedWithItsLastLinesAndLeavesNoFile) {
    ScratchFolder folder;
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    {
        // The script writes two lines to stderr and exits with 1. The report must carry the exit
        // status and the last line, here "Unknown encoder libx264".
        std::ofstream fake(bin / "ffmpeg");
        fake << "#!/bin/sh\n"
                "echo 'an early line' >&2\n"
                "echo 'Unknown encoder libx264' >&2\n"
                "exit 1\n";
    }
    // Replaces the mode with owner read, write and execute, so the shell can run the script.
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    // The fake comes first, and /usr/bin:/bin are kept so /bin/sh and the usual tools are still
    // found.
    ScopedEnvironment path("PATH", bin.string() + ":/usr/bin:/bin");
    ::testing::internal::CaptureStderr();
    const int code =
        run_command(run_video, {"-o", (folder / "out.mp4").string(), "--fps", "10", "--to", "0.3"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_THAT(said, HasSubstr("ffmpeg failed (exit status 1)"));
    EXPECT_THAT(said, HasSubstr("Unknown encoder libx264"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"bin"});
}

// The name ffmpeg would take for an option, and a range that is not a whole number of frames:
// the sound still lasts as long as the frames.
TEST(VideoCapture, AnOutputNamedLikeAnOptionAndAnUnevenRangeMakeAWholeVideo) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    const fs::path previous = fs::current_path();
    // The output is given as the relative name "-x.mp4", which starts with a dash, so the program
    // must resolve it against this folder.
    fs::current_path(folder.path());
    const int code =
        run_command(run_video, {"-o", "-x.mp4", "--fps", "10", "--from", "11", "--to", "11.25"});
    // The previous folder is restored before any ASSERT. An ASSERT failure returns at once and
    // would otherwise leave later tests in the scratch folder.
    fs::current_path(previous);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"-x.mp4"});
    auto picture = probe_stream(folder / "-x.mp4", "v:0");
    // 11 to 11.25 s at 10 fps is 2.5 frames, which round up to 3. The sound is then checked
    // against those three frames' 0.3 s, not the 0.25 s asked for.
    EXPECT_EQ(picture["nb_read_frames"], "3") << "2.5 frames round to 3";
    auto sound = probe_stream(folder / "-x.mp4", "a:0");
    ASSERT_FALSE(sound["duration"].empty());
    EXPECT_NEAR(std::stod(sound["duration"]), 0.3, 0.025) << "as long as three frames";
}

// No ffmpeg runs here; only the argument list is built. Each path gets the "file:" prefix, and a
// relative output is made absolute, so "-x.mp4.partial-1" cannot be read as an option. The output
// is the last argument.
TEST(VideoCapture, FfmpegIsGivenFilePathsItCannotMistakeForOptions) {
    VideoPlan plan;
    const auto args = ffmpeg_arguments(plan, 18, "/tmp/a.wav", "-x.mp4.partial-1");
    EXPECT_EQ(args.back(), "file:" + (fs::current_path() / "-x.mp4.partial-1").string());
    EXPECT_NE(std::find(args.begin(), args.end(), "file:/tmp/a.wav"), args.end());
}

// Runs the real program, stops it with a signal once its work has begun, and checks that it stops
// promptly and leaves nothing behind: no partial output, no audio excerpt or ffmpeg log in the
// temporary folder. A request (Ctrl-C, kill, a closed terminal, a timer, ...) ends it with
// 128 + the signal; a fault still ends it by the signal, as a crash would.
struct Interruption {
    // Doubles as the test's name through the suite's name generator.
    const char* name;
    std::vector<std::string> args; // "OUT" stands for the output in the scratch folder
    const char* output;
    const char* ready; // what the program says once its work has begun
    int delay_ms;      // then how long to wait
    int signal_number;
    const char* signal_name;
    // True for the signals the program must not catch: SIGSEGV and SIGABRT. Those are checked
    // through killed_by instead of the exit code.
    bool fault = false;
};

class ToolInterrupted : public ::testing::TestWithParam<Interruption> {};

// Only the video cases need ffmpeg; the sheet and waveform cases run without it.
TEST_P(ToolInterrupted, StopsAndLeavesNothing) {
    const Interruption& c = GetParam();
    if (c.args.front() == "video") {
        REQUIRE_FFMPEG();
    }
    ScratchFolder folder;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        arg = arg == "OUT" ? (folder / c.output).string() : arg;
    }
    // The program's stderr goes to stderr.txt in the scratch folder. The signal is sent delay_ms
    // after the ready text appears there.
    const InterruptedRun run =
        run_and_interrupt(INTRO_RENDER_PROGRAM, args, folder / "stderr.txt", c.ready,
                          std::chrono::milliseconds(c.delay_ms), c.signal_number);
    ASSERT_TRUE(run.ended) << "intro-render did not stop";
    // A request ends the process with 128 + the signal number, for example 130 for SIGINT (2). A
    // fault must end it through the signal itself.
    if (c.fault) {
        EXPECT_EQ(run.killed_by, c.signal_number);
    } else {
        EXPECT_EQ(run.exit_code, 128 + c.signal_number);
    }
    // The message names the signal and the output path that was not written, whichever way the
    // process ended.
    EXPECT_THAT(run.said, HasSubstr(std::string("stopped by ") + c.signal_name + "; " +
                                    (folder / c.output).string() + " was not written."));
    // stderr.txt is written by the harness itself, so it is the only entry allowed.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"stderr.txt"});
    EXPECT_THAT(run.temporaries_left, ::testing::IsEmpty());
}

// 30 s at 10 fps is 300 frames, far more than fit in the 1.5 s wait after "Capturing".
const std::vector<std::string> long_video = {"video", "-o", "OUT", "--fps", "10", "--to", "30"};
const std::vector<std::string> sheet = {"sheet", "-o", "OUT"};

// SIGRTMIN is computed at run time, so real-time signals are given with an explicit name string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolInterrupted,
    ::testing::Values(
        Interruption{"VideoCtrlC", long_video, "long.mp4", "Capturing", 1500, SIGINT, "SIGINT"},
        Interruption{"VideoTerm", long_video, "long.mp4", "Capturing", 1500, SIGTERM, "SIGTERM"},
        Interruption{"VideoHangUp", long_video, "long.mp4", "Capturing", 1500, SIGHUP, "SIGHUP"},
        Interruption{"VideoQuit", long_video, "long.mp4", "Capturing", 1500, SIGQUIT, "SIGQUIT"},
        Interruption{"VideoUser1", long_video, "long.mp4", "Capturing", 1500, SIGUSR1, "SIGUSR1"},
        Interruption{"VideoAlarm", long_video, "long.mp4", "Capturing", 1500, SIGALRM, "SIGALRM"},
        Interruption{"VideoRealTime", long_video, "long.mp4", "Capturing", 1500, SIGRTMIN + 2,
                     "SIGRTMIN+2"},
        Interruption{"VideoSegv", long_video, "long.mp4", "Capturing", 1500, SIGSEGV, "SIGSEGV",
                     true},
        Interruption{"SheetCtrlC", sheet, "sheet.png", "frame 1 of", 300, SIGINT, "SIGINT"},
        Interruption{"SheetUser2", sheet, "sheet.png", "frame 1 of", 300, SIGUSR2, "SIGUSR2"},
        Interruption{"SheetAbort", sheet, "sheet.png", "frame 1 of", 300, SIGABRT, "SIGABRT", true},
        Interruption{"WaveformTerm",
                     {"waveform", "-o", "OUT"},
                     "song.png",
                     "Rendering",
                     300,
                     SIGTERM,
                     "SIGTERM"}),
    [](const auto& test) { return std::string(test.param.name); });

// A report that nobody reads any more does not stop the capture: the video is finished, and the
// exit code says that its messages were lost.
TEST(VideoCapture, FinishesTheVideoWhenItsStandardStreamsAreAPipeNobodyReads) {
    // The program's standard streams are a pipe that is closed with nothing read from it.
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    const fs::path video = folder / "short.mp4";
    const InterruptedRun run = run_losing_streams(
        INTRO_RENDER_PROGRAM,
        {"video", "-o", video.string(), "--fps", "10", "--from", "11", "--to", "11.3"},
        LostStreams::pipe_closed);
    ASSERT_TRUE(run.ended);
    // Exit code 3: the video was finished, but its messages were lost.
    EXPECT_EQ(run.exit_code, 3) << run.said;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"short.mp4"});
    // 11 to 11.3 s at 10 fps gives 3 frames.
    EXPECT_EQ(probe_stream(video, "v:0")["nb_read_frames"], "3");
    EXPECT_THAT(run.temporaries_left, ::testing::IsEmpty());
}

// 11 to 11.1 s at 10 fps is a single frame. The messages must use the singular, and the sound is
// one frame period, written with three decimals as 0.100 s.
TEST(VideoCapture, SaysOneFrameOfAVideoOfOneFrame) {
    REQUIRE_FFMPEG();
    ScratchFolder folder;
    ::testing::internal::CaptureStderr();
    const int code = run_command(run_video, {"-o", (folder / "one.mp4").string(), "--fps", "10",
                                             "--from", "11", "--to", "11.1"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;
    EXPECT_THAT(said, HasSubstr("Capturing 1 frame at 10 fps from 11 s"));
    EXPECT_THAT(said, HasSubstr("one.mp4: 1 frame, 0.100 s of sound."));
}

} // namespace
