// Writes web_constants.js, the page's copy of the program's constants, from the program's own
// headers: the build compiles this file with Emscripten and runs it under Node.js once, so the
// page's picture size, mouse origin, song length, window messages and version are the program's
// by construction and never restated in JavaScript.
//
//   node web_constants_gen.cjs OUTPUT.js
#include "host/frame_inputs.h"
#include "host/picture_size.h"
#include "host/platform/sys.h"
#include "intro_version.h"
#include "synth/sound_buffer.h"

#include <cstdint>
#include <cstdio>

namespace {

struct Constant {
    const char* name;
    std::int64_t value;
    const char* comment;
};

constexpr Constant kConstants[] = {
    {"PICTURE_WIDTH", kPictureWidth, "The picture's size: the drawing buffer's, whatever the CSS."},
    {"PICTURE_HEIGHT", kPictureHeight, nullptr},
    {"MOUSE_ORIGIN_X", kMouseOriginX, "The cursor position whose mouse values are (0, 0)."},
    {"MOUSE_ORIGIN_Y", kMouseOriginY, nullptr},
    {"SAMPLE_RATE", kSampleRate, "Sample frames per second."},
    {"ROW_FRAMES", kRowFrames,
     "The song: frames per row, rows per pattern, rows and frames in all."},
    {"PATTERN_ROWS", kPatternRows, nullptr},
    {"SONG_ROWS", kSongRows, nullptr},
    {"SONG_FRAMES", kSongFrames, nullptr},
    {"WM_KEYDOWN", kWmKeyDown, "Window messages and virtual-key codes (the Win32 values)."},
    {"WM_CHAR", kWmChar, nullptr},
    {"VK_BACK", kVkBack, nullptr},
    {"VK_TAB", kVkTab, nullptr},
    {"VK_RETURN", kVkReturn, nullptr},
    {"VK_SPACE", kVkSpace, nullptr},
    {"VK_ESCAPE", kVkEscape, nullptr},
    {"VK_RBUTTON", kVkRButton, nullptr},
    {"VK_LEFT", kVkLeft, nullptr},
    {"VK_UP", kVkUp, nullptr},
    {"VK_RIGHT", kVkRight, nullptr},
    {"VK_DOWN", kVkDown, nullptr},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: node web_constants_gen.cjs OUTPUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "web_constants_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// The program's constants, written by the build from its headers\n"
                      "// (host/platform/web/web_constants.cpp): do not edit.\n");
    for (const Constant& constant : kConstants) {
        if (constant.comment != nullptr) {
            std::fprintf(out, "\n// %s\n", constant.comment);
        }
        std::fprintf(out, "export const %s = %lld;\n", constant.name,
                     static_cast<long long>(constant.value));
    }
    // From cmake/version.cmake: digits, dots, '+' and the commit, nothing to escape.
    std::fprintf(out,
                 "\n// The version, as intro-render --version prints it.\n"
                 "export const INTRO_VERSION = \"%s\";\n",
                 kIntroVersion);
    return std::fclose(out) == 0 ? 0 : 1;
}
