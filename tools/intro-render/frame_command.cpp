// intro-render frame: one moment of the piece, drawn headless, written as PNG.
#include "tools/intro-render/command_options.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/drawing_command.h"
#include "tools/intro-render/png_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "frame";

constexpr const char* usage =
    "usage: intro-render frame (--time SECONDS | --position FRAMES) -o OUT.png\n"
    "                          [--shader FILE] [--pass 0|1|2] [--alpha]\n"
    "\n"
    "Draws the frame the program shows at that moment of the song, without a window (EGL,\n"
    "OpenGL 4.3 compatibility profile; Mesa's llvmpipe will do), and writes it as a 640 x 420\n"
    "PNG, top row first. The file appears under its name only once it is complete.\n"
    "\n"
    "  --time SECONDS     moment in seconds from the start of the song (0 or more; past the\n"
    "                     end the clock stands still and the picture goes on)\n"
    "  --position FRAMES  moment as a play position in sample frames (44100 per second)\n"
    "  -o, --output FILE  where to write the PNG (*.png; not standard output)\n"
    "  --shader FILE      use this fragment shader instead of the built-in one\n"
    "  --pass N           the picture after pass N: 0 scene, 1 blur, 2 grade (default, what\n"
    "                     the window shows)\n"
    "  --alpha            keep the alpha channel (after pass 0 it holds depth / 40)\n"
    "  -h, --help         show this text\n";

} // namespace

int run_frame(int argc, char** argv) {
    const auto print_usage = [] { std::fputs(usage, stdout); };
    return run_drawing_command(
        command, argc, argv, parse_frame_options, print_usage,
        [](const FrameOptions& options, AtomicFile& file) {
            std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
            frame_renderer::draw(*options.position, options.pass, pixels);
            frame_renderer::close();

            std::string error;
            if (!write_png(file.stream(), frame_renderer::width, frame_renderer::height, pixels,
                           true, options.alpha ? PngChannels::rgba : PngChannels::rgb, error) ||
                !file.commit(error)) {
                return failure(command, error);
            }
            return 0;
        });
}
