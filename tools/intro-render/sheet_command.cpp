// intro-render sheet: thumbnails of chosen moments with their times under them.
#include "atomic_file.h"
#include "command_options.h"
#include "command_report.h"
#include "contact_sheet.h"
#include "frame_renderer.h"
#include "interrupt_cleanup.h"
#include "output_name.h"
#include "png_file.h"
#include "subcommands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* command = "sheet";

void print_usage() {
    std::printf(
        "usage: intro-render sheet -o SHEET.png [--times T1,T2,...] [--shader FILE]\n"
        "\n"
        "Draws the frames the program shows at the given moments, without a window, and lays\n"
        "them out as half-size thumbnails, four to a row, each with its time under it. The file\n"
        "appears under its name only once it is complete.\n"
        "\n"
        "  -o, --output FILE  where to write the PNG (*.png; not standard output)\n"
        "  --times LIST       comma-separated seconds, at most %zu (default:\n"
        "                     %s)\n"
        "  --shader FILE      use this fragment shader instead of the built-in one\n"
        "  -h, --help         show this text\n",
        max_sheet_moments, default_sheet_times);
}

} // namespace

int run_sheet(int argc, char** argv) {
    SheetOptions options;
    bool help = false;
    std::string error;
    if (!parse_sheet_options(std::vector<std::string>(argv, argv + argc), options, help, error)) {
        return usage_error(command, error);
    }
    if (help) {
        print_usage();
        return 0;
    }
    if (!check_output_is_not_input(options.output, options.shader_path, "--shader", error)) {
        return usage_error(command, error);
    }

    const InterruptGuard interrupts(interrupted_line(command, options.output));
    AtomicFile file;
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    if (!frame_renderer::open_with_shader(options.shader_path, error)) {
        return failure(command, error);
    }

    const std::vector<double>& times = options.times;
    const int decimals = caption_decimals(times);
    ContactSheet sheet(static_cast<int>(times.size()));
    std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::fprintf(stderr, "intro-render sheet: frame %zu of %zu, at %s\n", i + 1, times.size(),
                     time_caption(times[i], decimals).c_str());
        frame_renderer::draw(frame_renderer::position_at(times[i]), 2, pixels);
        sheet.place(static_cast<int>(i), pixels, time_caption(times[i], decimals));
    }
    frame_renderer::close();

    if (!write_png(file.stream(), sheet.width(), sheet.height(), sheet.pixels(), false,
                   PngChannels::rgb, error) ||
        !file.commit(error)) {
        return failure(command, error);
    }
    std::fprintf(stderr, "intro-render sheet: wrote %s\n", options.output.c_str());
    return 0;
}
