// Milliseconds per frame and per pass of the picture, drawn headless through the program's frame
// routine: the built-in shader against the reference text (the shader before its passes were
// trimmed for speed, which it matches pixel for pixel). Every iteration draws with both, in
// alternating order, so that the load of a shared machine weighs on both alike. Each row reports
// both medians and the ratio built-in / reference, in wall time and in the process's CPU time
// (llvmpipe draws on worker threads; their CPU time hardly depends on what else the machine runs,
// so cpu_ratio is the steadier figure on a busy machine). On Mesa's llvmpipe a frame takes far
// longer than on a GPU; the figures are for comparing shader changes on the same machine, not
// for judging real-time speed.
#include "host/frame_passes.h"
#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "host/platform/headless/headless_gl.h"
#include "tests/shader/shader_pair.h"
#include "tools/intro-render/frame_renderer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

using shader_pair::Shader;

// One moment of each shot the timeline reaches.
constexpr double shot_moments[] = {5.0, 12.5, 20.0};

std::int32_t position_of(const benchmark::State& state) {
    return frame_renderer::position_at(shot_moments[state.range(0)]);
}

// Builds both programs once and draws a frame with each, so that the driver has compiled what
// it needs before anything is timed. Empty when ready, otherwise what failed.
const std::string& pair_error() {
    static const std::string error = [] {
        std::string message;
        if (!shader_pair::build(message)) {
            return message;
        }
        std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
        for (Shader shader : {Shader::reference, Shader::embedded}) {
            shader_pair::use(shader);
            frame_renderer::draw(frame_renderer::position_at(shot_moments[0]), 2, pixels);
        }
        return std::string();
    }();
    return error;
}

struct Seconds {
    double wall = 0;
    double cpu = 0; // of the whole process, the driver's threads included
};

template <typename Draw> Seconds seconds_to_draw(Shader shader, Draw& draw) {
    shader_pair::use(shader);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    draw();
    headless::finish();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC};
}

double median_ms(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    const double median =
        seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2.0;
    return median * 1e3;
}

// Times draw with both shaders per iteration; the iteration time is the built-in shader's.
template <typename Draw> void compare(benchmark::State& state, Draw draw) {
    if (!pair_error().empty()) {
        state.SkipWithError(pair_error().c_str());
        return;
    }
    std::vector<double> reference_wall;
    std::vector<double> reference_cpu;
    std::vector<double> embedded_wall;
    std::vector<double> embedded_cpu;
    auto record = [&](Shader shader) {
        const Seconds seconds = seconds_to_draw(shader, draw);
        (shader == Shader::reference ? reference_wall : embedded_wall).push_back(seconds.wall);
        (shader == Shader::reference ? reference_cpu : embedded_cpu).push_back(seconds.cpu);
    };
    bool reference_first = true;
    for (auto _ : state) {
        record(reference_first ? Shader::reference : Shader::embedded);
        record(reference_first ? Shader::embedded : Shader::reference);
        reference_first = !reference_first;
        state.SetIterationTime(embedded_wall.back());
    }
    const double reference_ms = median_ms(reference_wall);
    const double embedded_ms = median_ms(embedded_wall);
    const double reference_cpu_ms = median_ms(reference_cpu);
    const double embedded_cpu_ms = median_ms(embedded_cpu);
    state.counters["reference_ms"] = reference_ms;
    state.counters["shader_ms"] = embedded_ms;
    state.counters["ratio"] = embedded_ms / reference_ms;
    state.counters["reference_cpu_ms"] = reference_cpu_ms;
    state.counters["shader_cpu_ms"] = embedded_cpu_ms;
    state.counters["cpu_ratio"] = embedded_cpu_ms / reference_cpu_ms;
    state.SetLabel("at " + std::to_string(shot_moments[state.range(0)]).substr(0, 4) + " s");
}

// The whole frame as the program draws it: three passes, two copies, then the picture read back.
void BM_Frame(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(frame_renderer::frame_bytes);
    const std::int32_t position = position_of(state);
    compare(state, [&] { frame_renderer::draw(position, 2, pixels); });
}

// One pass alone over the texture the frame routine leaves for it (the same for both shaders,
// since they draw the same pixels).
void draw_pass_alone(benchmark::State& state, int pass) {
    if (!pair_error().empty()) {
        state.SkipWithError(pair_error().c_str());
        return;
    }
    const std::int32_t position = position_of(state);
    shader_pair::use(Shader::embedded);
    draw_frame_passes(position, pass);
    headless::finish();
    auto uniform2i = gl_lookup<PfnGlUniform2i>("glUniform2i");
    compare(state, [&] {
        uniform2i(kUniformPassAndPosition, position, pass);
        glRects(1, 1, -1, -1);
    });
}

void BM_ScenePass(benchmark::State& state) {
    draw_pass_alone(state, 0);
}
void BM_BlurPass(benchmark::State& state) {
    draw_pass_alone(state, 1);
}
void BM_GradePass(benchmark::State& state) {
    draw_pass_alone(state, 2);
}

void moments(benchmark::internal::Benchmark* bench) {
    bench->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_Frame)->Apply(moments);
BENCHMARK(BM_ScenePass)->Apply(moments);
BENCHMARK(BM_BlurPass)->Apply(moments);
BENCHMARK(BM_GradePass)->Apply(moments);

} // namespace
