// intro-render's command lines, parsed as functions: one grammar for every command (each option
// once, --name=value beside --name value, one number grammar), what each command refuses, and
// what it says.
#include "synth/song_time.h"
#include "synth/sound_buffer.h"
#include "tools/intro-render/options/decimal_text.h"
#include "tools/intro-render/options/frame_options.h"
#include "tools/intro-render/options/sheet_options.h"
#include "tools/intro-render/options/time_options.h"
#include "tools/intro-render/options/video_plan.h"
#include "tools/intro-render/options/wav_options.h"
#include "tools/intro-render/options/waveform_options.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Args = std::vector<std::string>;

// Selects which parser parse calls; there is one value per intro-render command.
enum class Command { wav, frame, sheet, video, waveform };

// What a command line gave, written out, so that two spellings of it can be compared.
std::string described(const FrameOptions& o) {
    // Fields are joined by spaces; an unset position prints as -1, so a line that gave no position
    // differs from one that gave 0.
    std::ostringstream text;
    text << o.position.value_or(-1) << ' ' << o.output << ' ' << o.shader_path << ' ' << o.pass
         << ' ' << o.alpha;
    return text.str();
}
std::string described(const SheetOptions& o) {
    // Output, shader, then every moment in order, so a different list or a different order gives a
    // different text.
    std::ostringstream text;
    text << o.output << ' ' << o.shader_path;
    for (const double t : o.times) {
        text << ' ' << t;
    }
    return text.str();
}
std::string described(const SongRange& range) {
    std::ostringstream text;
    // An open end prints as -1.
    text << range.from << ' ' << range.to.value_or(-1.0);
    return text.str();
}
std::string described(const VideoOptions& o) {
    // The rate goes in as millifps, an integer, so 29.97 and 29.970 describe alike.
    return o.output + ' ' + o.shader_path + ' ' + std::to_string(o.millifps) + ' ' +
           described(o.range) + ' ' + std::to_string(o.crf);
}
std::string described(const WaveformOptions& o) {
    return o.output + ' ' + std::to_string(o.width) + ' ' + described(o.range);
}

// accepted is the verdict of the parser (and of the resolver when it runs), help says whether help
// was asked for, and options is the text used to compare spellings.
struct Outcome {
    bool accepted = false;
    bool help = false;
    std::string error;
    std::string options; // described, when accepted
};

// Parses with the command's parser, and for the commands with a range resolves it too unless
// only the parser's verdict is asked for.
Outcome parse(Command command, const Args& args, bool resolve = true) {
    Outcome out;
    switch (command) {
    case Command::wav: {
        WavOptions options;
        out.accepted = parse_wav_options(args, options, out.help, out.error);
        // For wav only the output name is described, because it is the only value compared.
        out.options = options.output;
        break;
    }
    case Command::frame: {
        FrameOptions options;
        out.accepted = parse_frame_options(args, options, out.help, out.error);
        out.options = described(options);
        break;
    }
    case Command::sheet: {
        SheetOptions options;
        out.accepted = parse_sheet_options(args, options, out.help, out.error);
        out.options = described(options);
        break;
    }
    case Command::video: {
        VideoOptions options;
        VideoPlan plan;
        // Short-circuit order: plan_video runs only when parsing succeeded, help was not asked for
        // and resolve is on, so a help request is accepted without any range check.
        out.accepted = parse_video_options(args, options, out.help, out.error) &&
                       (out.help || !resolve || plan_video(options, plan, out.error));
        out.options = described(options);
        break;
    }
    case Command::waveform: {
        WaveformOptions options;
        SampleSpan span;
        // The same for waveform, whose range alone is resolved into a span of sample frames.
        out.accepted = parse_waveform_options(args, options, out.help, out.error) &&
                       (out.help || !resolve || resolve_range(options.range, span, out.error));
        out.options = described(options);
        break;
    }
    }
    return out;
}

// One refused command line: name becomes the test's name, and says is a part the error must
// contain.
struct Refusal {
    const char* name;
    Command command;
    Args args;
    const char* says;
};

class CommandLineRefusals : public ::testing::TestWithParam<Refusal> {};

// Each case checks only that the line is refused and that the message holds its text.
TEST_P(CommandLineRefusals, NameWhatIsWrong) {
    // Parsed with resolving on, so range errors count as refusals too.
    const Outcome out = parse(GetParam().command, GetParam().args);
    EXPECT_FALSE(out.accepted);
    EXPECT_THAT(out.error, HasSubstr(GetParam().says));
}

// "1" followed by max_sheet_moments more, so the list holds one moment over the limit.
const std::string many_times = [] {
    std::string list = "1";
    for (std::size_t i = 0; i < max_sheet_moments; ++i) {
        list += ",1";
    }
    return list;
}();

// Each Refusal runs as its own test, named by its name field.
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
        Refusal{"WavMp3ByOption", Command::wav, {"-o", "a.mp3"}, "*.wav, not \"a.mp3\""},
        Refusal{"WavNoExtension", Command::wav, {"song"}, "*.wav"},
        Refusal{"VideoMkv", Command::video, {"-o", "a.mkv"}, "*.mp4"},
        Refusal{"EmptyOutput", Command::frame, {"--time", "1", "-o", ""}, "name is empty"},
        Refusal{"EmptyOutputAfterEquals", Command::sheet, {"--output="}, "name is empty"},
        Refusal{"EmptyWav", Command::wav, {""}, "name is empty"},
        Refusal{"StandardOutput", Command::video, {"-o", "-"}, "standard output"},
        Refusal{"WavStandardOutput", Command::wav, {"-"}, "standard output"},
        Refusal{"WavStandardOutputByOption", Command::wav, {"-o", "-"}, "standard output"},
        Refusal{"NoOutput", Command::waveform, {"--width", "400"}, "-o OUT.png"},
        Refusal{"NoWav", Command::wav, {}, "say where to write the song, with -o SONG.wav"},
        // Each option once, whichever way it is spelled.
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
        Refusal{"TwoRatesWithEquals",
                Command::video,
                {"-o", "a.mp4", "--fps=10", "--fps", "20"},
                "--fps is given twice"},
        Refusal{"TwoWidths",
                Command::waveform,
                {"-o", "a.png", "--width=200", "--width=300"},
                "--width is given twice"},
        Refusal{"TwoWavFiles", Command::wav, {"a.wav", "b.wav"}, "name one WAV file"},
        Refusal{"WavFileAndOption", Command::wav, {"a.wav", "-o", "b.wav"}, "name one WAV file"},
        Refusal{"WavOptionAndFile", Command::wav, {"-o", "a.wav", "b.wav"}, "name one WAV file"},
        Refusal{"WavOptionTwice", Command::wav, {"-o", "a.wav", "-o", "b.wav"}, "given twice"},
        Refusal{"TimeAndPosition",
                Command::frame,
                {"--time", "1", "--position", "5", "-o", "a.png"},
                "give the moment once"},
        // Values: missing, given to a flag, or to a name that is not an option.
        Refusal{"MissingValue", Command::video, {"-o", "a.mp4", "--to"}, "--to needs a value"},
        Refusal{"FlagWithValue",
                Command::frame,
                {"--time", "1", "-o", "a.png", "--alpha=yes"},
                "--alpha takes no value"},
        Refusal{"HelpWithValue", Command::sheet, {"--help=all"}, "--help takes no value"},
        Refusal{"ShortNameWithEquals",
                Command::frame,
                {"--time", "1", "-o=a.png"},
                "unknown argument \"-o=a.png\""},
        Refusal{
            "UnknownLongName", Command::video, {"--frames=3"}, "unknown argument \"--frames=3\""},
        Refusal{"StrayArgument", Command::frame, {"--time", "1", "x.png"}, "unexpected argument"},
        // Ranges name the song's end, as said everywhere: 67.6 s.
        Refusal{"VideoPastTheEnd",
                Command::video,
                {"-o", "a.mp4", "--to", "67.61"},
                "--to takes a time in seconds from 0 to the song's end at 67.6 s, not \"67.61\""},
        Refusal{"WaveformPastTheEnd",
                Command::waveform,
                {"-o", "a.png", "--to", "68"},
                "from 0 to the song's end at 67.6 s, not \"68\""},
        Refusal{"WaveformEmptyRange",
                Command::waveform,
                {"-o", "a.png", "--from", "67.6"},
                "before the song's end at 67.6 s"},
        Refusal{"VideoEmptyRange",
                Command::video,
                {"-o", "a.mp4", "--from", "20", "--to", "10"},
                "the range from 20 s to 10 s holds no sample of the song"},
        Refusal{"VideoShorterThanAFrame",
                Command::video,
                {"-o", "a.mp4", "--fps", "10", "--to", "0.04"},
                "shorter than one frame"},
        Refusal{"SheetTooManyMoments",
                Command::sheet,
                {"-o", "a.png", "--times", many_times},
                "at most 256"},
        Refusal{"SheetEmptyMoment", Command::sheet, {"-o", "a.png", "--times", "1,,2"}, "not \"\""},
        Refusal{
            "SheetTrailingComma", Command::sheet, {"-o", "a.png", "--times", "1,5,"}, "not \"\""},
        Refusal{"DecimalComma",
                Command::video,
                {"-o", "a.mp4", "--fps", "29,97"},
                "--fps takes a number of frames per second from 0.001 to 1000 with at most 3 "
                "decimals, not \"29,97\"; numbers are decimal digits"},
        Refusal{
            "SheetSpacedMoment", Command::sheet, {"-o", "a.png", "--times", "1, 2"}, "not \" 2\""}),
    [](const auto& test) { return std::string(test.param.name); });

// Every option that takes a number, in a command line that is otherwise whole.
struct NumberOption {
    // name is the option as typed, and also the key that the bounds test looks it up by.
    const char* name;
    Command command;
    Args before;       // the rest of the command line
    const char* value; // a whole number the option accepts
    bool fractions;    // whether it takes decimals
};

// Each value lies inside its option's bounds, and before supplies whatever else the command needs,
// so only the number under test can be refused; --pass needs a moment, hence --time 1.
const NumberOption number_options[] = {
    {"--time", Command::frame, {"-o", "f.png"}, "12", true},
    {"--position", Command::frame, {"-o", "f.png"}, "44100", false},
    {"--pass", Command::frame, {"-o", "f.png", "--time", "1"}, "1", false},
    {"--times", Command::sheet, {"-o", "s.png"}, "12", true},
    {"--fps", Command::video, {"-o", "v.mp4"}, "30", true},
    {"--crf", Command::video, {"-o", "v.mp4"}, "18", false},
    {"--from", Command::video, {"-o", "v.mp4"}, "12", true},
    {"--to", Command::video, {"-o", "v.mp4"}, "20", true},
    {"--width", Command::waveform, {"-o", "w.png"}, "400", false},
    {"--from", Command::waveform, {"-o", "w.png"}, "12", true},
    {"--to", Command::waveform, {"-o", "w.png"}, "20", true},
};

// The parser's verdict on the option given `text`, both as "--name text" and as "--name=text",
// which must agree.
Outcome with_number(const NumberOption& option, const std::string& text) {
    Args spaced = option.before;
    spaced.insert(spaced.end(), {option.name, text});
    Args joined = option.before;
    joined.push_back(std::string(option.name) + "=" + text);
    // Parsed without resolving, so a range past the song's end cannot hide the grammar's verdict.
    const Outcome out = parse(option.command, spaced, false);
    const Outcome joined_out = parse(option.command, joined, false);
    // The two spellings must give the same verdict, message and options, so --fps=30 and --fps 30
    // can never differ.
    EXPECT_EQ(out.accepted, joined_out.accepted) << option.name << " " << text;
    EXPECT_EQ(out.error, joined_out.error) << option.name << " " << text;
    EXPECT_EQ(out.options, joined_out.options) << option.name << " " << text;
    return out;
}

TEST(NumberGrammar, IsTheSameForEveryOptionThatTakesANumber) {
    // From a number V the option accepts: spellings of V the grammar takes, and ones it refuses.
    const auto accepted = [](const std::string& v) {
        // Five spellings of one number, each required to describe the same options as the plain
        // value: 400.0 and 400.000 pass even for --width, which takes no fractions, because the
        // value is still whole.
        return Args{v, "0" + v, "00" + v, v + ".0", v + ".000"};
    };
    const auto refused = [](const std::string& v) {
        // (No decimal comma here: for --times it separates moments.)
        return Args{"",         "+" + v,        "-" + v,    " " + v,        v + " ",
                    v + ".",    "." + v,        v + "e0",   v + "E0",       "0x" + v,
                    v + "s",    v + "_0",       v + ".5.5", "inf",          "nan",
                    "infinity", "\xef\xbc\x91", v + "\n",   "1" + v + "\t", "one"};
    };
    for (const NumberOption& option : number_options) {
        // Each failure is tagged with its option, since --from and --to each appear twice, once
        // for video and once for waveform.
        SCOPED_TRACE(option.name);
        for (const std::string& text : accepted(option.value)) {
            const Outcome out = with_number(option, text);
            EXPECT_TRUE(out.accepted) << text << ": " << out.error;
            EXPECT_EQ(out.options, with_number(option, option.value).options)
                << text << " is the same number as " << option.value;
        }
        for (const std::string& text : refused(option.value)) {
            const Outcome out = with_number(option, text);
            EXPECT_FALSE(out.accepted) << '"' << text << '"';
            // A grammar refusal names the option, quotes the text exactly as given, and states the
            // grammar's rules.
            EXPECT_THAT(out.error, HasSubstr(std::string(option.name) + " takes ")) << text;
            EXPECT_THAT(out.error, HasSubstr("not \"" + text + "\"")) << text;
            EXPECT_THAT(out.error, HasSubstr("no sign, exponent, hexadecimal or spaces")) << text;
        }
        // V.5, e.g. 400.5 for --width, is accepted only by options that take decimals.
        const std::string fraction = std::string(option.value) + ".5";
        const Outcome out = with_number(option, fraction);
        EXPECT_EQ(out.accepted, option.fractions) << fraction << ": " << out.error;
        if (!option.fractions) {
            EXPECT_THAT(out.error, HasSubstr(std::string(option.name) + " takes ")) << fraction;
            // For a whole-number option the fraction is still a well-formed number, so the message
            // must be the bounds one, not the grammar one.
            EXPECT_THAT(out.error, Not(HasSubstr("no sign"))) << "a number, but not a whole one";
        }
    }
}

TEST(NumberGrammar, EachOptionHasItsBoundsAndDecimals) {
    // Every value in inside must be accepted; every value in outside must be refused with a
    // message that holds says.
    struct Bounds {
        const char* name;
        std::vector<const char*> inside;
        std::vector<const char*> outside;
        const char* says;
    };
    // --fps shows both of its limits: 30.0001 is refused for its fourth decimal and 0.0005 for
    // lying under 0.001, while 29.970 and 1000.000 pass since trailing zeros add no decimals.
    const Bounds bounds[] = {
        {"--time", {"0", "48695.774"}, {"48695.775", "99999999999999999999999"}, "0 to 48695.774"},
        {"--position", {"0", "2147483647"}, {"2147483648"}, "from 0 to 2147483647"},
        {"--pass", {"0", "2"}, {"3"}, "from 0 to 2 (0 scene, 1 blur, 2 grade"},
        {"--times", {"0", "48695.774"}, {"48695.775"}, "0 to 48695.774"},
        {"--fps",
         {"0.001", "1000", "29.970", "1000.000"},
         {"0", "0.0005", "1000.001", "30.0001"},
         "from 0.001 to 1000 with at most 3 decimals"},
        {"--crf", {"0", "51"}, {"52"}, "from 0 to 51 (0 best, 51 smallest)"},
        {"--width", {"100", "20000"}, {"99", "20001"}, "from 100 to 20000"},
    };
    for (const Bounds& b : bounds) {
        // Each name in bounds occurs exactly once in number_options, so the first match is the
        // only one and is always found.
        const NumberOption& option =
            *std::find_if(std::begin(number_options), std::end(number_options),
                          [&](const NumberOption& o) { return std::string(o.name) == b.name; });
        for (const char* text : b.inside) {
            const Outcome out = with_number(option, text);
            EXPECT_TRUE(out.accepted) << b.name << " " << text << ": " << out.error;
        }
        for (const char* text : b.outside) {
            const Outcome out = with_number(option, text);
            EXPECT_FALSE(out.accepted) << b.name << " " << text;
            EXPECT_THAT(out.error, HasSubstr(b.says)) << text;
            // A value out of bounds is still a well-formed number, so the grammar's message must
            // not appear.
            EXPECT_THAT(out.error, Not(HasSubstr("no sign"))) << "a number, out of bounds";
        }
    }
}

TEST(SecondsToFrames, EveryOptionUsesTheOneRule) {
    // 0.005 s is 220.5 sample frames: halves round away from zero.
    for (const char* time : {"0.005", "1.5", "12.3456", "48695.774"}) {
        const Outcome frame = parse(Command::frame, {"-o", "f.png", "--time", time});
        ASSERT_TRUE(frame.accepted) << frame.error;
        const std::int64_t expected = frame_at_seconds(std::stod(time));
        EXPECT_EQ(
            frame.options,
            parse(Command::frame, {"-o", "f.png", "--position", std::to_string(expected)}).options)
            << time;
    }
    EXPECT_EQ(frame_at_seconds(0.005), 221);

    SampleSpan span;
    std::string error;
    // resolve_range rounds its start the same way, to frame 221, and first + count equals the
    // frame of the end, so the span stops just before that frame.
    ASSERT_TRUE(resolve_range({0.005, 12.3456}, span, error)) << error;
    EXPECT_EQ(span.first, 221u);
    EXPECT_EQ(std::int64_t{span.first + span.count}, frame_at_seconds(12.3456));
}

TEST(CommandLines, AcceptTheirValuesEitherWay) {
    struct Spellings {
        Command command;
        Args spaced;
        Args joined;
    };
    // Each pair spells the same options with spaces and with equals signs, mixing short and long
    // names; --alpha is a flag and has no value to join.
    const Spellings cases[] = {
        {Command::wav, {"-o", "a.wav"}, {"--output=a.wav"}},
        {Command::frame,
         {"--time", "1.5", "-o", "f.png", "--pass", "0", "--shader", "s.glsl", "--alpha"},
         {"--time=1.5", "--output=f.png", "--pass=0", "--shader=s.glsl", "--alpha"}},
        {Command::frame,
         {"--position", "441000", "--output", "f.png"},
         {"--position=441000", "--output=f.png"}},
        {Command::sheet,
         {"-o", "s.png", "--times", "1,2.5", "--shader", "s.glsl"},
         {"--output=s.png", "--times=1,2.5", "--shader=s.glsl"}},
        {Command::video,
         {"-o", "v.mp4", "--fps", "29.97", "--from", "1", "--to", "2", "--crf", "0", "--shader",
          "s.glsl"},
         {"--output=v.mp4", "--fps=29.97", "--from=1", "--to=2", "--crf=0", "--shader=s.glsl"}},
        {Command::waveform,
         {"-o", "w.png", "--width", "400", "--from", "1", "--to", "2"},
         {"--output=w.png", "--width=400", "--from=1", "--to=2"}},
    };
    for (const Spellings& c : cases) {
        const Outcome spaced = parse(c.command, c.spaced);
        const Outcome joined = parse(c.command, c.joined);
        EXPECT_TRUE(spaced.accepted) << spaced.error;
        EXPECT_TRUE(joined.accepted) << joined.error;
        // Both spellings must describe identical options.
        EXPECT_EQ(spaced.options, joined.options);
    }
    // The value is everything after the first equals sign, and may start with a dash.
    EXPECT_EQ(parse(Command::wav, {"--output=a=b.wav"}).options, "a=b.wav");
    EXPECT_EQ(parse(Command::wav, {"-o", "-x.wav"}).options, "-x.wav");
    // The positional form of wav stays.
    EXPECT_EQ(parse(Command::wav, {"song.wav"}).options, "song.wav");
}

TEST(CommandLines, ReadTheirValues) {
    bool help = false;
    std::string error;
    FrameOptions frame;
    ASSERT_TRUE(parse_frame_options({"--time", "1.5", "-o", "-x.png", "--pass", "0", "--alpha"},
                                    frame, help, error))
        << error;
    // 1.5 s becomes position 66150, that is 1.5 × 44100 sample frames, because --time is stored as
    // a position.
    EXPECT_EQ(frame.position, 66150);
    EXPECT_EQ(frame.pass, 0);
    EXPECT_TRUE(frame.alpha);

    SheetOptions sheet;
    // The extension check ignores case: S.PNG is accepted.
    ASSERT_TRUE(
        parse_sheet_options({"--output", "S.PNG", "--times", "0.3,2,5"}, sheet, help, error))
        << error;
    EXPECT_EQ(sheet.times, (std::vector<double>{0.3, 2.0, 5.0}));
    SheetOptions default_sheet;
    ASSERT_TRUE(parse_sheet_options({"--output", "S.PNG"}, default_sheet, help, error)) << error;
    EXPECT_EQ(default_sheet.times.size(), 12u) << "the default moments";

    VideoOptions video;
    ASSERT_TRUE(parse_video_options({"-o", "v.mp4", "--fps", "29.97"}, video, help, error));
    // 29.97 is kept as 29970 thousandths of a frame per second.
    EXPECT_EQ(video.millifps, 29'970);
}

TEST(CommandLines, StopAtHelpWhateverFollows) {
    for (const Command command :
         {Command::wav, Command::frame, Command::sheet, Command::video, Command::waveform}) {
        // Help wins wherever it appears: nothing after it is looked at, not even an unknown
        // option, and the line counts as accepted with help set.
        for (const Args& args : {Args{"--help", "junk"}, Args{"-o", "x", "-h", "--frobnicate"}}) {
            const Outcome out = parse(command, args);
            EXPECT_TRUE(out.accepted) << out.error;
            EXPECT_TRUE(out.help);
        }
    }
}

TEST(CommandLines, WaveformMessagesNameOnlyItsOwnOptions) {
    // An empty range, one narrower than a sample (0.00001 s against about 0.0000227 s per frame),
    // and one past the end: none of the waveform's messages may mention the video's options.
    for (const Args& args : {Args{"-o", "a.png", "--from", "5", "--to", "5"},
                             Args{"-o", "a.png", "--from", "5", "--to", "5.00001"},
                             Args{"-o", "a.png", "--to", "99"}}) {
        const Outcome out = parse(Command::waveform, args);
        EXPECT_FALSE(out.accepted);
        EXPECT_THAT(out.error, Not(HasSubstr("fps")));
        EXPECT_THAT(out.error, Not(HasSubstr("crf")));
        EXPECT_THAT(out.error, Not(HasSubstr("video")));
    }
}

// Whatever the command and the limit, a time past it is refused with the song's end named in the
// same words.
TEST(CommandLines, NameTheSongsEndTheSameWayPastEveryLimit) {
    struct Past {
        Command command;
        Args args;
    };
    // The limits differ: --time's bound, the largest 32-bit value for --position, the bound on
    // sheet moments, and the song's end for ranges; each message still names the song's end in the
    // same words.
    for (const Past& past : {
             Past{Command::frame, {"-o", "a.png", "--time", "50000"}},
             Past{Command::frame, {"-o", "a.png", "--position", "3000000000"}},
             Past{Command::sheet, {"-o", "a.png", "--times", "1,50000"}},
             Past{Command::video, {"-o", "a.mp4", "--to", "70"}},
             Past{Command::video, {"-o", "a.mp4", "--from", "70"}},
             Past{Command::video, {"-o", "a.mp4", "--from", "67.6"}},
             Past{Command::waveform, {"-o", "a.png", "--to", "67.6000001"}},
             Past{Command::waveform, {"-o", "a.png", "--from", "30", "--to", "20"}},
         }) {
        const Outcome out = parse(past.command, past.args);
        EXPECT_FALSE(out.accepted) << testing::PrintToString(past.args);
        EXPECT_THAT(out.error, HasSubstr("the song's end at 67.6 s"))
            << testing::PrintToString(past.args);
    }
}

// No message writes two different numbers alike.
TEST(CommandLines, WriteNumbersWithTheDigitsThatTellThemApart) {
    SampleSpan span;
    std::string error;
    // 67.6000001 must not be written as 67.6, or the message would say the end lies past itself.
    EXPECT_FALSE(resolve_range({0.0, 67.6000001}, span, error));
    EXPECT_EQ(error, "--to 67.6000001 s lies past the song's end at 67.6 s");
    const Outcome close =
        parse(Command::waveform, {"-o", "a.png", "--from", "5", "--to", "5.00001"});
    EXPECT_THAT(close.error, HasSubstr("the range from 5 s to 5.00001 s holds no sample"));
    const Outcome fps =
        parse(Command::video, {"-o", "a.mp4", "--fps", "0.001", "--from", "1", "--to", "1.5"});
    EXPECT_THAT(fps.error, HasSubstr("from 1 s to 1.5 s is shorter than one frame at 0.001 fps"));
}

TEST(DecimalText, HasTheDigitsThatTellNumbersApart) {
    EXPECT_EQ(exact_decimal(67.6), "67.6");
    EXPECT_EQ(exact_decimal(67.6000001), "67.6000001");
    EXPECT_EQ(exact_decimal(0.0000001), "0.0000001");
    EXPECT_EQ(exact_decimal(1000.0), "1000");
    // The second argument is a smallest count of decimals, not a largest: 12.5 pads to 12.50 while
    // 0.125 keeps all three.
    EXPECT_EQ(exact_decimal(12.5, 2), "12.50");
    EXPECT_EQ(exact_decimal(3.0, 2), "3.00");
    EXPECT_EQ(exact_decimal(0.125, 2), "0.125");
    struct Case {
        std::vector<double> values;
        int fewest;
        int decimals;
    };
    // The fewest decimals, and no fewer than fewest, that write every value differently: 30 and 30
    // + 1/44100 (about 30.0000227) first differ at the fifth decimal, while equal values need no
    // more than fewest.
    for (const Case& c : {Case{{30.0, 30.0 + 1.0 / 44100}, 3, 5}, Case{{1.0, 2.0}, 3, 3},
                          Case{{2.0, 2.0}, 1, 1}, Case{{0.1234, 0.1235, 7.0}, 2, 4}}) {
        EXPECT_EQ(decimals_to_tell_apart(c.values, c.fewest), c.decimals)
            << testing::PrintToString(c.values);
    }
    // Negative zero prints without a minus sign.
    EXPECT_EQ(fixed_decimal(-0.0, 2), "0.00");
    // The singular is used only for exactly 1; 0 takes the plural.
    EXPECT_EQ(counted(1, "frame", "frames"), "1 frame");
    EXPECT_EQ(counted(0, "frame", "frames"), "0 frames");
    EXPECT_EQ(counted(2, "frame", "frames"), "2 frames");
}

TEST(SongRange, ToTheLengthTheReadmeGivesMeansTheSongsEnd) {
    EXPECT_DOUBLE_EQ(song_end_said_seconds(), 67.6);
    EXPECT_EQ(song_end_text(), "67.6 s");
    // Ends just below 67.6 are accepted too; the span ends at the frame of the end, but never past
    // kSongFrames.
    for (const double to : {67.6, 67.5995, 67.599}) {
        SampleSpan span;
        std::string error;
        EXPECT_TRUE(resolve_range({60.0, to}, span, error)) << to << ": " << error;
        // --from 60 starts exactly 60 seconds' worth of sample frames in.
        EXPECT_EQ(span.first, 60u * kSampleRate);
        EXPECT_EQ(std::int64_t{span.first + span.count},
                  std::min<std::int64_t>(kSongFrames, frame_at_seconds(to)))
            << to;
    }
    SampleSpan whole;
    std::string error;
    // An empty range means the whole song: from frame 0, all kSongFrames of it.
    ASSERT_TRUE(resolve_range({}, whole, error));
    EXPECT_EQ(whole.first, 0u);
    EXPECT_EQ(whole.count, kSongFrames);
}

TEST(CommandHelp, StatesTheGrammarAndEveryOption) {
    struct Help {
        std::string text;
        std::vector<const char*> options;
        bool numbers;
    };
    // options must each appear indented by two spaces; numbers says whether the help must state
    // the number grammar, and wav is the one command that takes no number.
    const Help helps[] = {
        {wav_help(), {"-o, --output FILE"}, false},
        {frame_help(),
         {"--time SECONDS", "--position FRAMES", "-o, --output FILE", "--shader FILE", "--pass N",
          "--alpha"},
         true},
        {sheet_help(), {"-o, --output FILE", "--times LIST", "--shader FILE"}, true},
        {video_help(),
         {"-o, --output FILE", "--fps N", "--from SECONDS", "--to SECONDS", "--crf N",
          "--shader FILE"},
         true},
        {waveform_help(),
         {"-o, --output FILE", "--width PIXELS", "--from SECONDS", "--to SECONDS"},
         true},
    };
    for (const Help& help : helps) {
        for (const char* option : help.options) {
            EXPECT_THAT(help.text, HasSubstr(std::string("  ") + option)) << help.text;
        }
        EXPECT_THAT(help.text, HasSubstr("-h, --help"));
        // Every help also shows the joined spelling.
        EXPECT_THAT(help.text, HasSubstr("--output=FILE"));
        // The grammar sentence must appear exactly when the command takes numbers.
        EXPECT_EQ(help.text.find("Numbers are decimal digits") != std::string::npos, help.numbers)
            << help.text;
    }
    // The video help names the song's end in the same 67.6 s wording, and the sheet help lists the
    // default moments as they stand.
    EXPECT_THAT(video_help(), HasSubstr("at most 67.6 s"));
    EXPECT_THAT(sheet_help(), HasSubstr(default_sheet_times));
}

} // namespace
