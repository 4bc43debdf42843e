// intro-render: the piece's offline tools behind one command.
#include "intro_version.h"
#include "tools/intro-render/commands.h"

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);
};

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

void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: intro-render COMMAND [OPTIONS]\n"
                      "       intro-render help [COMMAND]\n"
                      "       intro-render --version\n"
                      "\ncommands:\n");
    for (const Command& c : kCommands) {
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    }
    std::fprintf(out,
                 "\n'intro-render help COMMAND' (or 'intro-render COMMAND --help') describes a "
                 "command.\n");
}

const Command* find_command(const char* name) {
    for (const Command& c : kCommands) {
        if (std::strcmp(name, c.name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

int unknown_command(const char* name) {
    std::fprintf(stderr, "intro-render: unknown command '%s'\n\n", name);
    print_usage(stderr);
    return 2;
}

bool asks_for_help(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// intro-render help [COMMAND]: the usage, or the command's own --help.
int run_help(int argc, char** argv) {
    if (argc == 0 || (argc == 1 && asks_for_help(argv[0]))) {
        print_usage(stdout);
        return 0;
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
    char help[] = "--help";
    char* help_argv[] = {help, nullptr};
    return command->run(1, help_argv);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    const char* first = argv[1];
    if (asks_for_help(first)) {
        print_usage(stdout);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("intro-render %s\n", kIntroVersion);
        return 0;
    }
    if (std::strcmp(first, "help") == 0) {
        return run_help(argc - 2, argv + 2);
    }
    const Command* command = find_command(first);
    return command != nullptr ? command->run(argc - 2, argv + 2) : unknown_command(first);
}
