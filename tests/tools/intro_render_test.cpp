// intro-render itself, run as a user runs it: its usage, help for each command, its version.
#include "intro_version.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// exit_code stays -1 when the command could not run or was ended by a signal.
struct Ran {
    int exit_code = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs through the shell, so arguments may carry redirections; standard output comes through the
// pipe and standard error through a temporary file named by this process's id, removed after each
// run.
Ran run(const std::string& arguments) {
    const fs::path err_file =
        fs::temp_directory_path() / ("intro-render-test-" + std::to_string(::getpid()) + ".err");
    // Arguments are not quoted: a " >/dev/full" appended by a test reaches the shell as a
    // redirection of standard output, placed before the 2> of standard error.
    const std::string command =
        std::string(INTRO_RENDER) + " " + arguments + " 2>" + err_file.string();
    Ran ran;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return ran;
    }
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    // Reads until the program closes its standard output, then pclose waits for it to end.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        ran.out.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    // A run ended by a signal counts as -1, which no expected exit code matches.
    ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file);
    ran.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(err_file);
    return ran;
}

TEST(IntroRender, SaysItsVersion) {
    const Ran ran = run("--version");
    EXPECT_EQ(ran.exit_code, 0);
    // The exact text: the name, the version and one newline.
    EXPECT_EQ(ran.out, std::string("intro-render ") + kIntroVersion + "\n");
    EXPECT_EQ(ran.err, "");
}

TEST(IntroRender, HelpWithoutACommandIsTheUsage) {
    const Ran help = run("help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: intro-render COMMAND"));
    EXPECT_THAT(help.out, HasSubstr("intro-render help [COMMAND]"));
    EXPECT_THAT(help.out, HasSubstr("intro-render --version"));
    EXPECT_THAT(help.out, HasSubstr("  wav "));
    const Ran dashes = run("--help");
    EXPECT_EQ(dashes.exit_code, 0);
    // --help must print byte for byte what help prints.
    EXPECT_EQ(dashes.out, help.out);
}

TEST(IntroRender, HelpForACommandIsItsOwnHelp) {
    // Every command the build has, as the usage lists them.
    const std::string usage = run("help").out;
    int commands = 0;
    // A command that the usage does not list (two spaces before its name, one after) is skipped,
    // so builds without some commands still pass; at least one must be listed.
    for (const char* command : {"wav", "frame", "sheet", "video", "waveform"}) {
        if (usage.find(std::string("  ") + command + " ") == std::string::npos) {
            continue;
        }
        ++commands;
        const Ran help = run(std::string("help ") + command);
        const Ran own = run(std::string(command) + " --help");
        EXPECT_EQ(help.exit_code, 0) << command;
        // help CMD and CMD --help must print the same text.
        EXPECT_EQ(help.out, own.out) << command;
        EXPECT_THAT(help.out, HasSubstr(std::string("usage: intro-render ") + command));
    }
    EXPECT_GE(commands, 1);
}

TEST(IntroRender, EveryHelpStatesTheExitCodes) {
    for (const char* arguments : {"--help", "wav --help"}) {
        const Ran help = run(arguments);
        EXPECT_THAT(help.out, HasSubstr("Exit status: 0 when the file is written")) << arguments;
        EXPECT_THAT(help.out, HasSubstr("3 when the file is written but standard output or error"))
            << arguments;
    }
}

TEST(IntroRender, HelpOrVersionThatCannotBeWrittenIsAnError) {
    for (const char* arguments : {"--help", "help", "help wav", "wav --help", "--version"}) {
        // Standard output goes to a device that refuses writes, so the help or version cannot be
        // written; the run must exit 1 and name the system's error on standard error.
        const Ran ran = run(std::string(arguments) + " >/dev/full");
        EXPECT_EQ(ran.exit_code, 1) << arguments;
        EXPECT_THAT(ran.err, HasSubstr("intro-render: cannot write the ")) << arguments;
        EXPECT_THAT(ran.err, HasSubstr("No space left on device")) << arguments;
    }
}

TEST(IntroRender, RefusesWhatItDoesNotKnow) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    // The empty command line is refused too, with the usage as its message; every refusal exits 2
    // and prints nothing on standard output.
    for (const Case& c : {Case{"help nosuch", "unknown command 'nosuch'"},
                          Case{"nosuch", "unknown command 'nosuch'"},
                          Case{"help wav frame", "unexpected argument \"frame\""},
                          Case{"", "usage: intro-render COMMAND"}}) {
        const Ran ran = run(c.arguments);
        EXPECT_EQ(ran.exit_code, 2) << c.arguments;
        EXPECT_THAT(ran.err, HasSubstr(c.says)) << c.arguments;
        EXPECT_EQ(ran.out, "") << c.arguments;
    }
}

TEST(IntroRender, ReportsBadUsageTheSameWayForEveryCommand) {
    const Ran wav = run("wav --frobnicate");
    EXPECT_EQ(wav.exit_code, 2);
    // All of standard error is checked: the message names the command, and its second line points
    // to that command's help.
    EXPECT_EQ(wav.err, "intro-render wav: unknown argument \"--frobnicate\"\n"
                       "(see intro-render wav --help)\n");
}

} // namespace
