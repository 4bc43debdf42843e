// Sound in the browser: the synthesizer runs in a Worker (its own WebAssembly module, the same
// sources) and posts each finished stretch of the song to an AudioWorklet, which plays a region
// of the song at 44,100 Hz and takes silence for frames not rendered yet, as a desktop device
// plays the zeros of an unrendered buffer. The clock is the frame the browser has played out
// since the worklet began the region (less the latency every browser reports safely); without
// sound it counts on the page's own clock. It never runs backwards within a region and stands
// still at its end (a looping region has none). The worklet loops a passage itself, so loops
// have no gap. The page's audio_output.js and audio_clock.js do the work; here the seam's calls
// become its calls.
#include "host/platform/sys.h"

#include <cmath>
#include <cstdint>
#include <emscripten/emscripten.h>

namespace {

const float* song_start = nullptr; // the buffer the host's headers point into
bool device_open = false;
// A test hook can hold the clock at a song position (frames); negative when it runs freely.
std::int64_t held_position = -1;
std::int32_t region_first_frame = 0;
bool region_playing = false; // a write since the last reset: the held clock counts from it

// clang-format off
EM_JS(void, js_start_render, (), { Module.introAudio.startRender(); });
EM_JS(int, js_audio_open, (std::uint32_t rate, std::uint32_t channels), {
    return Module.introAudio.open(rate, channels) ? 1 : 0;
});
EM_JS(void, js_audio_play, (std::uint32_t first_frame, std::uint32_t frame_count), {
    Module.introAudio.play(first_frame, frame_count);
});
EM_JS(void, js_audio_stop, (), { Module.introAudio.stop(); });
// Module.introAudio.loop(firstFrame, frameCount); 1 once called, 0 on a page without it (the
// host then restarts at the loop itself). From the next block the worklet renders, the region
// that play(first, count) began plays, at frame c of it, the song frame f = first + c while
// f < firstFrame + frameCount, else firstFrame + (f - firstFrame) % frameCount: the passage
// repeats sample for sample with no gap. While a loop is set the region has no end and
// position() goes on counting every frame heard since play(), past `count` too. frameCount 0
// ends the loop: f = first + c again, up to the region's end. The loop stays set through stop()
// and play() until the next loop() call. Frames not rendered yet are silence, as elsewhere.
EM_JS(int, js_audio_loop, (std::uint32_t first_frame, std::uint32_t frame_count), {
    if (typeof Module.introAudio.loop !== 'function') return 0;
    Module.introAudio.loop(first_frame, frame_count);
    return 1;
});
EM_JS(double, js_audio_position, (), { return Module.introAudio.position(); });
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_hold_clock(double song_frames) {
    held_position = song_frames < 0 ? -1 : static_cast<std::int64_t>(song_frames);
}

// The Worker renders with its own module, so the entry is not run here.
void sys_thread_start(void (*)(float*), float*) {
    js_start_render();
}

// The samples are the Worker's, posted to the worklet as they are finished; the source only
// says where the host's headers point.
bool sys_audio_open(const WaveFormat& format, const AudioSource& source) {
    song_start = source.samples;
    device_open = js_audio_open(format.samples_per_sec, format.channels) != 0;
    return device_open;
}

void sys_audio_prepare(WaveHeader&) {}

void sys_audio_write(WaveHeader& header) {
    if (!device_open) {
        return;
    }
    region_first_frame = static_cast<std::int32_t>((header.data - song_start) / 2);
    region_playing = true;
    js_audio_play(static_cast<std::uint32_t>(region_first_frame), header.length_bytes / 8);
}

// The page's position() is 0 without a region, until the next play.
void sys_audio_reset() {
    if (device_open) {
        region_playing = false;
        js_audio_stop();
    }
}

bool sys_audio_loop(std::uint32_t first_frame, std::uint32_t frame_count) {
    return device_open && js_audio_loop(first_frame, frame_count) != 0;
}

bool sys_audio_position(std::uint32_t& samples) {
    if (!device_open) {
        return false;
    }
    if (held_position >= 0) {
        const std::int64_t frames = region_playing ? held_position - region_first_frame : 0;
        samples = static_cast<std::uint32_t>(frames < 0 ? 0 : frames);
        return true;
    }
    // A count as the desktop devices keep it: 32 bits, wrapping after 27 hours of a loop.
    samples = static_cast<std::uint32_t>(std::fmod(js_audio_position(), 4294967296.0));
    return true;
}
