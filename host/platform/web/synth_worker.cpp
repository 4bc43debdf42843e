// The synthesizer as the Worker's own WebAssembly module: the song rendered row by row into the
// module's SoundBuffer, so that the worker can hand each finished stretch to the audio worklet
// while the rest is still being rendered. The same sources and numerics as the native build.
// It also draws the song's picture for the page's timeline from the rendered frames, with
// intro-render waveform's own analysis and colours.
#include "analysis/timeline_strip.h"
#include "synth/sequencer.h"
#include "synth/song/song.h"
#include "synth/song_hash.h"
#include "synth/sound_buffer.h"
#include "synth/synth_state.h"

#include <cstdint>
#include <emscripten/emscripten.h>

namespace {

RenderCursor cursor;

// The timeline's pixels, read by the page at the address synth_timeline_draw returns: 2 MiB,
// such as 4096 columns of 128 rows, or the whole of a narrower strip at once.
constexpr std::size_t kTimelinePixelBytes = std::size_t{2} << 20;
std::uint8_t timeline_pixels[kTimelinePixelBytes];
TimelineStrip timeline_strip(kSampleRate);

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

// The song's picture for the timeline, the whole song spread over `columns` columns of a strip
// `height` rows tall: draws columns [first_column, first_column + column_count) and returns the
// address of their pixels in the module's memory: column_count x height pixels, RGBA with
// alpha 255, row by row from the top, so that new ImageData(new
// Uint8ClampedArray(HEAPU8.buffer, address, column_count * height * 4), column_count, height)
// shows them; valid until the next call. From the top: the left channel's waveform in a lane of
// height / 4 rows (rounded down), the right's in another, then the spectrogram (30 Hz at the
// bottom to 20 kHz at the top, logarithmic) in the rest, as intro-render waveform draws them.
// Returns 0 (nothing drawn) unless 1 <= columns <= kTimelineMaxColumns (16384),
// kTimelineMinHeight (16) <= height <= kTimelineMaxHeight (512), first_column >= 0,
// column_count >= 1, first_column + column_count <= columns, and column_count x height x 4 fits
// the buffer (column_count x height <= 524288; a wider strip is drawn in parts). Columns drawn
// before their frames are rendered show silence there; synth_timeline_ready_columns says which
// are final.
EMSCRIPTEN_KEEPALIVE std::uint8_t* synth_timeline_draw(int first_column, int column_count,
                                                       int columns, int height) {
    if (!timeline_request_fits(first_column, column_count, columns, height, kTimelinePixelBytes)) {
        return nullptr;
    }
    timeline_strip.draw({SoundBuffer, kSoundBufferFloats}, first_column, column_count, columns,
                        height, timeline_pixels);
    return timeline_pixels;
}

// How many of the first columns of a strip `columns` wide (1 to kTimelineMaxColumns; else 0)
// are final with the frames rendered so far: their frames and the spectrum's reach past their
// middle (song_picture_reach_frames, 8192) are rendered. It only grows as synth_render_rows renders
// on, and is `columns` once the song is whole. Drawing only the new final columns after each
// synth_render_rows call draws every column once.
EMSCRIPTEN_KEEPALIVE int synth_timeline_ready_columns(int columns) {
    if (columns < 1 || columns > kTimelineMaxColumns) {
        return 0;
    }
    return timeline_ready_columns(cursor.song_sample, kSongFrames, columns);
}
}
