#include "synth/render_song.h"

#include "synth/sequencer.h"
#include "synth/song/song.h"
#include "synth/sound_buffer.h"

#include <atomic>

SynthState synth_state;

namespace {

std::atomic<std::uint32_t> finished_frames{0};

} // namespace

void render_song(float* destination) {
    static RenderCursor cursor; // static, like all of the synthesizer's memory
    // From the song's first frame, should a caller ever render twice; the patch stays decoded.
    cursor.song_sample = 0;
    cursor.stack = SignalStack{};
    render_rows(synth_state, cursor, the_song, destination, kSongRows, &finished_frames);
}

std::uint32_t rendered_frames() {
    return finished_frames.load(std::memory_order_acquire);
}
