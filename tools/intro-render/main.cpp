// intro-render: the piece's offline tools behind one command.
#include "intro_version.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/options/command_report.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// run receives only the arguments that follow the command's name.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);
};

// Which entries exist depends on build macros; only wav is always present. This order is the order
// of the usage listing and of lookup.
constexpr Command kCommands[] = {
    {"wav", "write the song as a 32-bit float stereo WAV file", run_wav},
#ifdef INTRO_RENDER_PICTURES
    {"frame", "draw one moment of the picture, without a window, as a PNG", run_frame},
    {"sheet", "draw chosen moments as captioned thumbnails on one PNG", run_sheet},
#endif
#ifdef INTRO_RENDER_VIDEO
    {"video", "make an MP4 video of the piece, picture and sound in step", run_video},
#endif
#ifdef INTRO_RENDER_WAVEFORM
    {"waveform", "draw the song's waveform and spectrogram as a PNG", run_waveform},
#endif
};

std::string usage_text() {
    std::string text = "usage: intro-render COMMAND [OPTIONS]\n"
                       "       intro-render help [COMMAND]\n"
                       "       intro-render --version\n"
                       "\ncommands:\n";
    for (const Command& c : kCommands) {
        // The name is padded to 10 columns. snprintf cuts a line longer than 159 characters rather
        // than overflow.
        char line[160];
        std::snprintf(line, sizeof line, "  %-10s %s\n", c.name, c.summary);
        text += line;
    }
    return text + "\n'intro-render help COMMAND' (or 'intro-render COMMAND --help') describes a " +
           "command.\n\n" + kExitStatusHelp;
}

int print_usage() {
    return print_to_stdout(usage_text(), "the help");
}

#ifndef _WIN32
// A descriptor 0, 1 or 2 that the caller closed would be the next file opened, and the tool's
// messages would go into it. Each is taken by /dev/null, read-only, so that writing to a closed
// standard stream still fails.
void take_closed_standard_descriptors() {
    // Going from 0 upward keeps the lowest free descriptor equal to the current one. Example: with
    // 0 and 2 open and 1 closed, the open takes 1.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // Opening takes the lowest free descriptor: this one, as those below are open now.
            [[maybe_unused]] const int taken = ::open("/dev/null", O_RDONLY);
        }
    }
}
#endif

// Exact, case-sensitive match. Returns nullptr for an unknown name.
const Command* find_command(const char* name) {
    for (const Command& c : kCommands) {
        if (std::strcmp(name, c.name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

int unknown_command(const char* name) {
    std::fprintf(stderr, "intro-render: unknown command '%s'\n\n%s", name, usage_text().c_str());
    // Status 2 marks a usage error. The full usage follows on standard error.
    return 2;
}

bool asks_for_help(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// intro-render help [COMMAND]: the usage, or the command's own --help.
int run_help(int argc, char** argv) {
    // argc counts only what follows "help". So "help" and "help --help" print the usage, and "help
    // frame" runs frame's own --help.
    if (argc == 0 || (argc == 1 && asks_for_help(argv[0]))) {
        return print_usage();
    }
    if (argc > 1) {
        std::fprintf(stderr, "intro-render help: unexpected argument \"%s\": name one command\n",
                     argv[1]);
        return 2;
    }
    const Command* command = find_command(argv[0]);
    if (command == nullptr) {
        return unknown_command(argv[0]);
    }
    // A writable array, since run takes char**. The list ends with nullptr, as main's argv does.
    char help[] = "--help";
    char* help_argv[] = {help, nullptr};
    return command->run(1, help_argv);
}

int run(int argc, char** argv) {
    // No command at all is a usage error: the usage goes to standard error with status 2. Asking
    // for help prints it on standard output.
    if (argc < 2) {
        std::fputs(usage_text().c_str(), stderr);
        return 2;
    }
    const char* first = argv[1];
    if (asks_for_help(first)) {
        return print_usage();
    }
    if (std::strcmp(first, "--version") == 0) {
        return print_to_stdout(std::string("intro-render ") + kIntroVersion + "\n", "the version");
    }
    if (std::strcmp(first, "help") == 0) {
        // Skips the program name and "help".
        return run_help(argc - 2, argv + 2);
    }
    const Command* command = find_command(first);
    // Example: "intro-render frame --alpha out.png" has argc 4, so run_frame gets 2 arguments
    // starting at "--alpha".
    return command != nullptr ? command->run(argc - 2, argv + 2) : unknown_command(first);
}

} // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // Runs before anything prints or opens a file, so no message can land in a file that took
    // descriptor 0, 1 or 2.
    take_closed_standard_descriptors();
#endif
    return reported_exit_code(run(argc, argv));
}
