// intro-render's command lines, parsed as functions: what each command refuses, and what it
// says.
#include "synth/sound_buffer.h"
#include "tools/intro-render/command_options.h"
#include "tools/intro-render/options/time_options.h"
#include "tools/intro-render/options/video_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Args = std::vector<std::string>;

enum class Command { wav, frame, sheet, video, waveform };

// Parses with the command's parser, and for the commands with a range resolves it too.
bool parse(Command command, const Args& args, std::string& error) {
    bool help = false;
    switch (command) {
    case Command::wav: {
        WavOptions options;
        return parse_wav_options(args, options, help, error);
    }
    case Command::frame: {
        FrameOptions options;
        return parse_frame_options(args, options, help, error);
    }
    case Command::sheet: {
        SheetOptions options;
        return parse_sheet_options(args, options, help, error);
    }
    case Command::video: {
        VideoOptions options;
        VideoPlan plan;
        return parse_video_options(args, options, help, error) && plan_video(options, plan, error);
    }
    case Command::waveform: {
        WaveformOptions options;
        SampleSpan span;
        return parse_waveform_options(args, options, help, error) &&
               resolve_range(options.range, span, error);
    }
    }
    return false;
}

struct Refusal {
    const char* name;
    Command command;
    Args args;
    const char* says;
};

class CommandLineRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(CommandLineRefusals, NameWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().command, GetParam().args, error));
    EXPECT_THAT(error, HasSubstr(GetParam().says));
}

const std::string many_times = [] {
    std::string list = "1";
    for (std::size_t i = 0; i < max_sheet_moments; ++i) {
        list += ",1";
    }
    return list;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefusals,
    ::testing::Values(
        // Output names: the expected extension is named; "-" and "" are not files.
        Refusal{
            "FrameJpeg", Command::frame, {"--time", "1", "-o", "f.jpg"}, "*.png, not \"f.jpg\""},
        Refusal{"FrameNoExtension", Command::frame, {"--time", "1", "-o", "f"}, "*.png"},
        Refusal{"SheetJpeg", Command::sheet, {"-o", "s.jpg"}, "*.png"},
        Refusal{"WaveformSvg", Command::waveform, {"-o", "w.svg"}, "*.png"},
        Refusal{"WavMp3", Command::wav, {"a.mp3"}, "*.wav, not \"a.mp3\""},
        Refusal{"WavNoExtension", Command::wav, {"song"}, "*.wav"},
        Refusal{"VideoMkv", Command::video, {"-o", "a.mkv"}, "*.mp4"},
        Refusal{"EmptyOutput", Command::frame, {"--time", "1", "-o", ""}, "name is empty"},
        Refusal{"EmptyWav", Command::wav, {""}, "name is empty"},
        Refusal{"StandardOutput", Command::video, {"-o", "-"}, "standard output"},
        Refusal{"WavStandardOutput", Command::wav, {"-"}, "standard output"},
        Refusal{"NoOutput", Command::waveform, {"--width", "400"}, "-o OUT.png"},
        // Each option once.
        Refusal{"TwoOutputs",
                Command::frame,
                {"--time", "1", "-o", "a.png", "-o", "b.png"},
                "-o is given twice"},
        Refusal{"OutputTwiceByBothNames",
                Command::sheet,
                {"-o", "a.png", "--output", "b.png"},
                "given twice"},
        Refusal{"TwoRates",
                Command::video,
                {"-o", "a.mp4", "--fps", "10", "--fps", "20"},
                "--fps is given twice"},
        Refusal{"TwoWidths",
                Command::waveform,
                {"-o", "a.png", "--width", "200", "--width", "300"},
                "--width is given twice"},
        Refusal{"TwoWavFiles", Command::wav, {"a.wav", "b.wav"}, "name one WAV file"},
        Refusal{"TimeAndPosition",
                Command::frame,
                {"--time", "1", "--position", "5", "-o", "a.png"},
                "give the moment once"},
        // Ranges name the song's end, as said everywhere: 67.6 s.
        Refusal{"VideoPastTheEnd",
                Command::video,
                {"-o", "a.mp4", "--to", "67.61"},
                "past the end of the song, which ends at 67.6 s"},
        Refusal{"WaveformPastTheEnd",
                Command::waveform,
                {"-o", "a.png", "--to", "68"},
                "which ends at 67.6 s"},
        Refusal{"WaveformEmptyRange",
                Command::waveform,
                {"-o", "a.png", "--from", "67.6"},
                "before the song's end at 67.6 s"},
        Refusal{"SheetTooManyMoments",
                Command::sheet,
                {"-o", "a.png", "--times", many_times},
                "at most 256"},
        Refusal{"CrfRange", Command::video, {"-o", "a.mp4", "--crf", "52"}, "0 (best) to 51"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CommandLines, WaveformMessagesNameOnlyItsOwnOptions) {
    for (const Args& args : {Args{"-o", "a.png", "--from", "5", "--to", "5"},
                             Args{"-o", "a.png", "--from", "5", "--to", "5.00001"},
                             Args{"-o", "a.png", "--to", "99"}}) {
        std::string error;
        EXPECT_FALSE(parse(Command::waveform, args, error));
        EXPECT_THAT(error, Not(HasSubstr("fps")));
        EXPECT_THAT(error, Not(HasSubstr("crf")));
        EXPECT_THAT(error, Not(HasSubstr("video")));
    }
}

TEST(SongRange, ToTheLengthTheReadmeGivesMeansTheSongsEnd) {
    EXPECT_DOUBLE_EQ(song_end_said_seconds(), 67.6);
    EXPECT_EQ(song_end_text(), "67.6 s");
    for (const double to : {67.6, 67.5995, 67.599}) {
        SampleSpan span;
        std::string error;
        EXPECT_TRUE(resolve_range({60.0, to}, span, error)) << to << ": " << error;
        EXPECT_EQ(span.first, 60u * kSampleRate);
        EXPECT_EQ(span.first + span.count,
                  std::min(kSongFrames, static_cast<std::uint32_t>(std::llround(to * kSampleRate))))
            << to;
    }
    SampleSpan whole;
    std::string error;
    ASSERT_TRUE(resolve_range({}, whole, error));
    EXPECT_EQ(whole.first, 0u);
    EXPECT_EQ(whole.count, kSongFrames);
}

TEST(CommandLines, AreAcceptedWithTheirValues) {
    bool help = false;
    std::string error;
    FrameOptions frame;
    ASSERT_TRUE(parse_frame_options({"--time", "1.5", "-o", "-x.png", "--pass", "0", "--alpha"},
                                    frame, help, error))
        << error;
    EXPECT_EQ(frame.position, 66150);
    EXPECT_EQ(frame.output, "-x.png") << "a value may start with a dash";
    EXPECT_EQ(frame.pass, 0);
    EXPECT_TRUE(frame.alpha);

    SheetOptions sheet;
    ASSERT_TRUE(parse_sheet_options({"--output", "S.PNG"}, sheet, help, error)) << error;
    EXPECT_EQ(sheet.times.size(), 12u) << "the default moments";

    WavOptions wav;
    ASSERT_TRUE(parse_wav_options({"--help", "junk"}, wav, help, error));
    EXPECT_TRUE(help);
}

} // namespace
