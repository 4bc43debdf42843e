// How fast the song renders: the whole song against its playing time, the first row, which
// playback needs before it can start without silence, and run_vm against the plain walk that
// decodes the streams at every frame (the tests' oracle) on the same song.
#include "synth/sequencer.h"
#include "synth/song_time.h"
#include "synth/sound_buffer.h"
#include "tests/synth/patch_walk.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

struct FreshRender {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>();
    std::unique_ptr<RenderCursor> cursor = std::make_unique<RenderCursor>();

    void reset() {
        std::memset(state.get(), 0, sizeof(SynthState));
        *cursor = RenderCursor{};
    }
    void render(std::uint32_t rows) {
        render_rows(*state, *cursor, the_song, SoundBuffer, rows, nullptr);
        benchmark::DoNotOptimize(SoundBuffer[0]);
    }
    void walk(std::uint32_t rows) {
        for (std::uint32_t n = 0; n < rows * kRowFrames; ++n) {
            walk_frame(the_song, *state, cursor->stack, n, SoundBuffer);
        }
        benchmark::DoNotOptimize(SoundBuffer[0]);
    }
};

void render_fresh(benchmark::State& bench, std::uint32_t rows) {
    FreshRender r;
    for (auto _ : bench) {
        bench.PauseTiming();
        r.reset();
        bench.ResumeTiming();
        r.render(rows);
    }
}

void BM_WholeSong(benchmark::State& bench) {
    render_fresh(bench, kSongRows);
    // Seconds of song per second of rendering, from the mean iteration time.
    bench.counters["x_realtime"] = benchmark::Counter(
        kSongSeconds * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeSong)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The first row includes decoding the patch, as the render thread does before its first frame.
void BM_FirstRow(benchmark::State& bench) {
    render_fresh(bench, 1);
}
BENCHMARK(BM_FirstRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both machines in turn within each iteration, so that load from other processes touches both
// alike. The ratio is the walk's time over run_vm's, in processor time (which other processes
// on a shared machine disturb less than the elapsed time), also given per machine.
void BM_MachineAgainstWalk(benchmark::State& bench) {
    FreshRender r;
    double elapsed[2] = {0.0, 0.0};
    double processor[2] = {0.0, 0.0};
    for (auto _ : bench) {
        for (int m = 0; m < 2; ++m) {
            r.reset();
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t start_clock = std::clock();
            if (m == 0) {
                r.render(kSongRows);
            } else {
                r.walk(kSongRows);
            }
            processor[m] += static_cast<double>(std::clock() - start_clock) / CLOCKS_PER_SEC;
            elapsed[m] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["vm_ms"] = 1e3 * elapsed[0] / n;
    bench.counters["walk_ms"] = 1e3 * elapsed[1] / n;
    bench.counters["vm_cpu_ms"] = 1e3 * processor[0] / n;
    bench.counters["walk_cpu_ms"] = 1e3 * processor[1] / n;
    bench.counters["walk_over_vm"] = processor[1] / processor[0];
    bench.counters["vm_x_realtime"] = kSongSeconds * n / processor[0];
}
BENCHMARK(BM_MachineAgainstWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
