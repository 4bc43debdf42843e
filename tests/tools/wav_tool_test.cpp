// intro-render wav, run as a user runs it.
#include "synth/render_song.h"
#include "synth/sound_buffer.h"
#include "tests/tools/interrupted_run.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the INTRO_RENDER program through the shell with all its output discarded. Returns the exit
// code, or -1 when the process ended without exiting normally, such as when a signal killed it.
int run(const std::string& arguments) {
    const std::string command = std::string(INTRO_RENDER) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads 4 bytes at offset at in the host's byte order. Copying through memcpy avoids an unaligned
// read.
std::uint32_t u32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
std::uint16_t u16(const std::vector<char>& b, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

class WavTool : public testing::Test {
  protected:
    void SetUp() override {
        // The process ID in the folder's name keeps test processes that run at the same time
        // apart. TearDown removes the folder and everything left in it.
        dir_ = fs::temp_directory_path() / ("intro-wav-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

} // namespace

// The 58-byte header is laid out as a 12-byte RIFF header, an 8-byte fmt chunk header with 18
// bytes of format data (offsets 12 to 38), a 12-byte fact chunk (38 to 50), and the data chunk's
// 8-byte header (50 to 58).
TEST_F(WavTool, WritesTheSongAsFloatStereoWithTheBuffersVerySamples) {
    const fs::path path = dir_ / "song.wav";
    ASSERT_EQ(run("wav -o " + path.string()), 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 58u + kSoundBufferBytes);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    // The RIFF size counts every byte after its own first 8.
    EXPECT_EQ(u32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(bytes, 20), 3);      // IEEE float
    EXPECT_EQ(u16(bytes, 22), 2);      // channels
    EXPECT_EQ(u32(bytes, 24), 44100u); // rate
    EXPECT_EQ(u16(bytes, 34), 32);     // bits
    EXPECT_EQ(std::string(bytes.data() + 38, 4), "fact");
    EXPECT_EQ(u32(bytes, 46), kSongFrames);
    EXPECT_EQ(std::string(bytes.data() + 50, 4), "data");
    EXPECT_EQ(u32(bytes, 54), kSoundBufferBytes);

    // Renders the song again into the shared SoundBuffer, so the file's samples can be compared
    // with it byte for byte.
    render_song(SoundBuffer);
    EXPECT_EQ(std::memcmp(bytes.data() + 58, SoundBuffer, kSoundBufferBytes), 0);
    // A count of one means only song.wav is left, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Both a missing folder and a directory already named folder.wav end with exit code 1. The one
// entry left afterwards is that folder itself.
TEST_F(WavTool, RefusesPathsItCannotWriteAndLeavesNothingBehind) {
    EXPECT_EQ(run("wav -o " + (dir_ / "missing" / "song.wav").string()), 1);
    fs::create_directories(dir_ / "folder.wav");
    EXPECT_EQ(run("wav " + (dir_ / "folder.wav").string()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Every signal whose default action ends a process. A request ends the tool with 128 + the
// signal; a fault, once cleaned up after, still ends it by the signal, as a crash would.
struct Stop {
    const char* name;
    int signal_number;
    // When set, the process must end by this signal. Otherwise it must exit with 128 plus the
    // signal.
    bool fault;
};

class WavStopped : public WavTool, public ::testing::WithParamInterface<Stop> {};

TEST_P(WavStopped, LeavesNothingAndSaysWhichSignal) {
    const Stop& stop = GetParam();
    const InterruptedRun run =
        run_and_interrupt(INTRO_RENDER, {"wav", (dir_ / "song.wav").string()}, dir_ / "stderr.txt",
                          "Rendering", std::chrono::milliseconds(50), stop.signal_number);
    ASSERT_TRUE(run.ended) << "intro-render did not stop";
    if (stop.fault) {
        EXPECT_EQ(run.killed_by, stop.signal_number);
    } else {
        // For example, SIGINT is 2, so the exit code must be 130.
        EXPECT_EQ(run.exit_code, 128 + stop.signal_number);
    }
    EXPECT_THAT(run.said,
                ::testing::HasSubstr(std::string("intro-render wav: stopped by ") + stop.name +
                                     "; " + (dir_ / "song.wav").string() + " was not written."));
    // The single entry is stderr.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "only the log is left";
    EXPECT_THAT(run.temporaries_left, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, WavStopped,
    ::testing::Values(Stop{"SIGINT", SIGINT, false}, Stop{"SIGTERM", SIGTERM, false},
                      Stop{"SIGHUP", SIGHUP, false}, Stop{"SIGQUIT", SIGQUIT, false},
                      Stop{"SIGUSR1", SIGUSR1, false}, Stop{"SIGUSR2", SIGUSR2, false},
                      Stop{"SIGALRM", SIGALRM, false}, Stop{"SIGVTALRM", SIGVTALRM, false},
                      Stop{"SIGPROF", SIGPROF, false}, Stop{"SIGXCPU", SIGXCPU, false},
                      Stop{"SIGXFSZ", SIGXFSZ, false}, Stop{"SIGIO", SIGIO, false},
                      Stop{"SIGPWR", SIGPWR, false}, Stop{"SIGSTKFLT", SIGSTKFLT, false},
                      Stop{"SIGRTMIN+0", SIGRTMIN, false}, Stop{"SIGRTMIN+5", SIGRTMIN + 5, false},
                      Stop{"SIGRTMAX", SIGRTMAX, false}, Stop{"SIGSEGV", SIGSEGV, true},
                      Stop{"SIGBUS", SIGBUS, true}, Stop{"SIGFPE", SIGFPE, true},
                      Stop{"SIGILL", SIGILL, true}, Stop{"SIGABRT", SIGABRT, true},
                      Stop{"SIGTRAP", SIGTRAP, true}, Stop{"SIGSYS", SIGSYS, true}),
    [](const auto& test) {
        // Test names take only letters, digits and underscores, so "SIGRTMIN+5" becomes
        // "SIGRTMIN5".
        std::string name = test.param.name;
        std::erase(name, '+');
        return name;
    });

// Standard output and error that go away do not stop the work: the song is written whole, and
// the exit code says that its report was lost.
class WavLosingStreams : public WavTool, public ::testing::WithParamInterface<LostStreams> {};

// Even with the report lost, the whole file must be written, exit code 3 must be returned, and
// only song.wav must be left in the folder.
TEST_P(WavLosingStreams, FinishesTheFileAndExitsWithThree) {
    const fs::path path = dir_ / "song.wav";
    const InterruptedRun run = run_losing_streams(INTRO_RENDER, {"wav", path.string()}, GetParam());
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 3) << run.said;
    EXPECT_EQ(fs::file_size(path), 58u + kSoundBufferBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_THAT(run.temporaries_left, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, WavLosingStreams,
                         ::testing::Values(LostStreams::pipe_closed, LostStreams::closed,
                                           LostStreams::full),
                         [](const auto& test) {
                             return test.param == LostStreams::pipe_closed ? "PipeClosed"
                                    : test.param == LostStreams::closed    ? "Closed"
                                                                           : "FullDevice";
                         });

// The longest name a folder takes, extension included: the temporary file beside it must not
// push past the limit.
TEST_F(WavTool, WritesAFileWhoseNameIsAsLongAsTheFolderTakes) {
    // 251 letters plus ".wav" make a 255-byte name.
    const fs::path path = dir_ / (std::string(255 - 4, 'n') + ".wav");
    ASSERT_EQ(run("wav -o " + path.string()), 0);
    EXPECT_EQ(fs::file_size(path), 58u + kSoundBufferBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(WavTool, RefusesAReadOnlyFileBeforeRendering) {
    // A read-only song.wav stays as it was.
    const fs::path path = dir_ / "song.wav";
    // Writes 4 bytes, then keeps only the owner's read permission.
    std::ofstream(path) << "keep";
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(run("wav " + path.string()), 1);
    EXPECT_EQ(fs::file_size(path), 4u);
}

// --help, with or without the wav command, exits with 0. Usage errors exit with 2: no output
// named, two outputs, a name not ending in .wav, "-" as the output, or an unknown command.
TEST_F(WavTool, ExplainsItsUsage) {
    EXPECT_EQ(run("wav --help"), 0);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("wav"), 2);
    EXPECT_EQ(run("wav a.wav b.wav"), 2);
    EXPECT_EQ(run("wav a.mp3"), 2);
    EXPECT_EQ(run("wav -o a.wav b.wav"), 2);
    EXPECT_EQ(run("wav -"), 2);
    EXPECT_EQ(run("wav -o -"), 2);
    EXPECT_EQ(run("no-such-command"), 2);
}
