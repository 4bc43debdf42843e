// The steps the frame and sheet commands share around their drawing: the command line read and
// checked, the output file opened, the renderer opened with the chosen shader, and Ctrl-C
// guarded against for the whole work.
#pragma once

#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/frame_renderer.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_line.h"
#include "tools/intro-render/options/command_report.h"
#include "tools/intro-render/options/output_name.h"

#include <string>

// Options: has output and shader_path. draw(const Options&, AtomicFile&) does the work with
// the renderer open, closes it, commits the file and returns the exit code. While it runs, an
// interrupt removes the partial file; a file not committed is removed when it returns.
template <typename Options, typename Draw>
int run_drawing_command(const char* command, int argc, char** argv, OptionParser<Options> parse,
                        std::string (*help_text)(), const Draw& draw) {
    Options options;
    if (const auto exit_code = read_command_line(command, argc, argv, parse, help_text, options)) {
        return *exit_code;
    }
    std::string error;
    if (!check_output_is_not_input(options.output, options.shader_path, "--shader", error)) {
        return usage_error(command, error);
    }

    const InterruptGuard interrupts(command, options.output);
    AtomicFile file;
    if (!file.open(options.output, error)) {
        return failure(command, error);
    }
    if (!frame_renderer::open_with_shader(options.shader_path, error)) {
        return failure(command, error);
    }
    return draw(options, file);
}
