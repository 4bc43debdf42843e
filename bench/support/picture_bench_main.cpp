/*
 * Runs the registered benchmarks with the frame renderer open and the built-in shader loaded,
 * printing the program name and error and returning 1 if either step fails.
 */
#include "tools/intro-render/frame_renderer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string error;
    // The shader is loaded only after open succeeds, and either failure leaves its message in
    // error.
    if (!frame_renderer::open(error) ||
        !frame_renderer::use_shader(frame_renderer::embedded_shader_text(), "built-in shader",
                                    error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    benchmark::AddCustomContext("renderer", frame_renderer::driver_description());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frame_renderer::close();
    return 0;
}
