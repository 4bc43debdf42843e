/*
 * Implements the plain walk. For each voice it reads command bytes until a zero, decodes each byte
 * against the current state into a step, runs that step at once, and moves the value pointer past
 * the unit's parameter and own bytes. walk_frame applies the row's note events first, then runs
 * the patch, then takes and clears the main output pair.
 */
#include "tests/synth/patch_walk.h"

#include "synth/sequencer.h"
#include "synth/sound_buffer.h"

void walk_patch(const Song& song, SynthState& state, SignalStack& stack,
                std::uint32_t song_sample) {
    const std::uint8_t* command = song.patch_commands.data();
    const std::uint8_t* values = song.patch_values.data();
    // Only the low 16 bits of the song sample reach the units.
    UnitFrame frame{&state, &stack, song_sample & 0xFFFFu};
    // Shared by all voices, so delay lines are handed out in patch order across the whole patch.
    int delay_cursor = 0;
    for (int v = 0; v < song.voice_count; ++v) {
        int k = 0;
        // The post-increment steps over each voice's zero end byte, so the next voice starts on
        // its first command.
        for (std::uint8_t byte = *command++; byte != 0; byte = *command++, ++k) {
            const PatchStep step =
                decode_step(byte, values, state, song.delay_times, v, k, delay_cursor);
            step.routine(step, frame);
            // byte >> 1 drops the stereo bit to index the unit table.
            const UnitDescriptor& unit = unit_descriptors[byte >> 1];
            values += unit.param_count + unit.own_bytes;
        }
    }
}

void walk_frame(const Song& song, SynthState& state, SignalStack& stack, std::uint32_t song_sample,
                float* destination) {
    if (song_sample % kRowFrames == 0) {
        update_voices(state, song, song_sample / kRowFrames);
    }
    walk_patch(song, state, stack, song_sample);
    float* out = destination + 2 * std::size_t{song_sample};
    out[0] = state.outputs[0];
    out[1] = state.outputs[1];
    // Cleared so the next frame's outs and sends add from zero.
    state.outputs[0] = 0.0f;
    state.outputs[1] = 0.0f;
}
