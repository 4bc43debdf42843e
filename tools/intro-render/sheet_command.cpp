// intro-render sheet: thumbnails of chosen moments with their times under them.
#include "tools/intro-render/commands.h"
#include "tools/intro-render/contact_sheet.h"
#include "tools/intro-render/drawing_command.h"
#include "tools/intro-render/options/sheet_options.h"
#include "tools/intro-render/png_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "sheet";

} // namespace

// run_drawing_command parses with parse_sheet_options, answers help with sheet_help, and hands the
// options and an open AtomicFile to the lambda below.
int run_sheet(int argc, char** argv) {
    return run_drawing_command(
        command, argc, argv, parse_sheet_options, sheet_help,
        [](const SheetOptions& options, AtomicFile& file) {
            const std::vector<double>& times = options.times;
            // One decimal count for all captions, chosen from every time together, so every
            // caption is written alike.
            const int decimals = caption_decimals(times);
            ContactSheet sheet(static_cast<int>(times.size()));
            // A single frame buffer is drawn into and placed on the sheet for each moment in turn.
            std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
            for (std::size_t i = 0; i < times.size(); ++i) {
                std::fprintf(stderr, "intro-render sheet: frame %zu of %zu, at %s\n", i + 1,
                             times.size(), time_caption(times[i], decimals).c_str());
                frame_renderer::draw(frame_renderer::position_at(times[i]), 2, pixels);
                sheet.place(static_cast<int>(i), pixels, time_caption(times[i], decimals));
            }
            // The renderer is closed once every frame is drawn, before the sheet is encoded.
            frame_renderer::close();

            std::string error;
            // The PNG is written top row first and without alpha; commit runs only after a good
            // write, so a failed encode never commits the file.
            if (!write_png(file.stream(), sheet.width(), sheet.height(), sheet.pixels(), false,
                           PngChannels::rgb, error) ||
                !file.commit(error)) {
                return failure(command, error);
            }
            std::fprintf(stderr, "intro-render sheet: wrote %s\n", options.output.c_str());
            return 0;
        });
}
