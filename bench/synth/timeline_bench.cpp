// What the page timeline's picture costs the synth worker: the song rendered 8 rows at a time,
// as the worker hands it to the audio worklet, with and without drawing each newly final column
// of a timeline strip after every chunk. The time from the first row to the last is what the
// worklet waits for the whole song.
#include "analysis/timeline_strip.h"
#include "synth/sequencer.h"
#include "synth/song/song.h"
#include "synth/song_time.h"
#include "synth/sound_buffer.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kRowsPerChunk = 8; // the worker's chunk
constexpr int kStripHeight = 64;

// Renders the whole song in chunks; with columns > 0, draws the strip's newly final columns
// after each chunk, as synth_timeline_ready_columns and synth_timeline_draw would.
void BM_SongDelivery(benchmark::State& bench) {
    const int columns = static_cast<int>(bench.range(0));
    auto state = std::make_unique<SynthState>();
    auto cursor = std::make_unique<RenderCursor>();
    TimelineStrip strip(kSampleRate);
    std::vector<std::uint8_t> pixels(4 * static_cast<std::size_t>(std::max(columns, 1)) *
                                     kStripHeight);
    for (auto _ : bench) {
        bench.PauseTiming();
        std::memset(state.get(), 0, sizeof(SynthState));
        *cursor = RenderCursor{};
        std::memset(SoundBuffer, 0, kSoundBufferBytes);
        bench.ResumeTiming();
        int drawn = 0;
        while (cursor->song_sample < kSongFrames) {
            const std::uint32_t rows_left = kSongRows - cursor->song_sample / kRowFrames;
            render_rows(*state, *cursor, the_song, SoundBuffer, std::min(kRowsPerChunk, rows_left),
                        nullptr);
            if (columns == 0) {
                continue;
            }
            const int ready = timeline_ready_columns(cursor->song_sample, kSongFrames, columns);
            if (ready > drawn) {
                strip.draw({SoundBuffer, kSoundBufferFloats}, drawn, ready - drawn, columns,
                           kStripHeight, pixels);
                drawn = ready;
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    bench.counters["x_realtime"] = benchmark::Counter(
        kSongSeconds * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.SetLabel(columns == 0 ? "song only" : "song and timeline columns");
}
BENCHMARK(BM_SongDelivery)
    ->Arg(0)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(2560)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// One column of the strip alone.
void BM_TimelineColumn(benchmark::State& bench) {
    TimelineStrip strip(kSampleRate);
    std::vector<std::uint8_t> pixels(4 * kStripHeight);
    int column = 0;
    for (auto _ : bench) {
        strip.draw({SoundBuffer, kSoundBufferFloats}, column, 1, 1280, kStripHeight, pixels);
        column = (column + 1) % 1280;
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_TimelineColumn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
