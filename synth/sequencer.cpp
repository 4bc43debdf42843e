/*
 * Drives the synth through the song one frame at a time. At the first frame of each row, the
 * tracks' events restart, release or hold voices 0 to 2. The patch, decoded lazily for the given
 * state and song, then runs once, and the frame's stereo output is copied out and cleared.
 */
#include "synth/sequencer.h"

#include "synth/sound_buffer.h"

#include <cstring>

namespace {

// A note-on restarts the whole voice: every word but the note goes back to zero.
void start_note(Voice& voice, std::uint8_t note) {
    voice.release_count = 0;
    std::memset(voice.params, 0, sizeof voice.params);
    std::memset(voice.units, 0, sizeof voice.units);
    voice.note = note;
}

} // namespace

void update_voices(SynthState& state, const Song& song, std::uint32_t row) {
    // With 32-row patterns, row 37 gives order 1 and pattern row 5.
    const std::uint32_t order = row / kPatternRows;
    const std::uint32_t pattern_row = row % kPatternRows;
    for (int t = 0; t < kTrackCount; ++t) {
        const std::uint8_t pattern = song.tracks[kOrderPositions * t + order];
        const std::uint8_t event = song.patterns[kPatternRows * pattern + pattern_row];
        Voice& voice = state.voices[t];
        if (event == kEventRelease) {
            // Any nonzero count sends the envelope to release.
            ++voice.release_count;
        } else if (event != kEventHold) {
            start_note(voice, event);
        }
    }
}

void render_frame(SynthState& state, RenderCursor& cursor, const Song& song, float* destination) {
    if (cursor.song_sample % kRowFrames == 0) {
        update_voices(state, song, cursor.song_sample / kRowFrames);
    }
    DecodedPatch& patch = cursor.patch;
    // The patch is decoded again only when the state or the song changes.
    if (patch.state != &state || patch.song != &song) {
        decode_patch(song, state, patch);
    }
    run_vm(patch, cursor.stack, cursor.song_sample);
    // Output is interleaved: frame n sits at floats 2n and 2n+1.
    float* out = destination + 2 * std::size_t{cursor.song_sample};
    out[0] = state.outputs[0];
    out[1] = state.outputs[1];
    // The outputs are cleared because steps add into them every frame.
    state.outputs[0] = 0.0f;
    state.outputs[1] = 0.0f;
    ++cursor.song_sample;
}

void render_rows(SynthState& state, RenderCursor& cursor, const Song& song, float* destination,
                 std::uint32_t rows, std::atomic<std::uint32_t>* published) {
    // The end is counted from where the cursor stands, so rendering continues from there.
    const std::uint32_t end = cursor.song_sample + rows * kRowFrames;
    while (cursor.song_sample < end) {
        render_frame(state, cursor, song, destination);
        if (published != nullptr) {
            published->store(cursor.song_sample, std::memory_order_release);
        }
    }
}
