// The synthesizer as the Worker's own WebAssembly module: the song rendered row by row into the
// module's SoundBuffer, so that the worker can hand each finished stretch to the audio worklet
// while the rest is still being rendered. The same sources and numerics as the native build.
#include "synth/sequencer.h"
#include "synth/song/song.h"
#include "synth/song_hash.h"
#include "synth/sound_buffer.h"
#include "synth/synth_state.h"

#include <cstdint>
#include <emscripten/emscripten.h>

namespace {

RenderCursor cursor;

} // namespace

extern "C" {

// Renders up to `rows` more rows; returns the count of finished frames (kSongFrames at the end).
EMSCRIPTEN_KEEPALIVE std::uint32_t synth_render_rows(std::uint32_t rows) {
    const std::uint32_t rows_left = kSongRows - cursor.song_sample / kRowFrames;
    render_rows(synth_state, cursor, the_song, SoundBuffer, rows < rows_left ? rows : rows_left,
                nullptr);
    return cursor.song_sample;
}

EMSCRIPTEN_KEEPALIVE std::uint32_t synth_song_frames() {
    return kSongFrames;
}

EMSCRIPTEN_KEEPALIVE float* synth_song_buffer() {
    return SoundBuffer;
}

// The song's hash over the buffer's bytes: what the tests compare with the native song's.
// Returned as text (16 hex digits) so that JavaScript needs no 64-bit integers.
EMSCRIPTEN_KEEPALIVE const char* synth_song_hash() {
    static char text[17];
    std::uint64_t hash = fnv1a64(SoundBuffer, kSoundBufferBytes);
    constexpr char digits[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i) {
        text[i] = digits[hash & 0xF];
        hash >>= 4;
    }
    text[16] = '\0';
    return text;
}
}
