// intro-render frame: one moment of the piece, drawn headless, written as PNG.
#include "tools/intro-render/commands.h"
#include "tools/intro-render/drawing_command.h"
#include "tools/intro-render/options/frame_options.h"
#include "tools/intro-render/png_file.h"

#include <string>
#include <vector>

namespace {

constexpr const char* command = "frame";

} // namespace

// The lambda gets the parsed options and the output file. It returns 0, or failure's status.
int run_frame(int argc, char** argv) {
    return run_drawing_command(
        command, argc, argv, parse_frame_options, frame_help,
        [](const FrameOptions& options, AtomicFile& file) {
            std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
            // position is dereferenced without a check, so the option parser must have set it.
            frame_renderer::draw(*options.position, options.pass, pixels);
            // Once the pixels are read back, nothing below needs the OpenGL context.
            frame_renderer::close();

            std::string error;
            // Because of the short-circuit, commit is reached only when write_png succeeded.
            // Either error goes to failure under the command's name.
            if (!write_png(file.stream(), frame_renderer::width, frame_renderer::height, pixels,
                           true, options.alpha ? PngChannels::rgba : PngChannels::rgb, error) ||
                !file.commit(error)) {
                return failure(command, error);
            }
            return 0;
        });
}
