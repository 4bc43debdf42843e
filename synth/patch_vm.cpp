#include "synth/patch_vm.h"

#include "synth/synth_constants.h"
#include "synth/unit_table.h"

void run_vm(SynthState& state, SignalStack& stack, const Patch& patch, int voice_count,
            std::uint32_t song_sample) {
    const std::uint8_t* command = patch.commands;
    const double scale = synth_constants.param_scale;
    UnitContext c{&state, nullptr, nullptr,     &stack,           patch.values,
                  false,  0,       song_sample, patch.delay_times};

    for (int v = 0; voice_count > 0; ++v, --voice_count) {
        Voice& voice = state.voices[v];
        c.voice = &voice;
        c.slot = voice.units;
        for (std::uint8_t byte = *command++; byte != 0; byte = *command++, ++c.slot) {
            const UnitDescriptor& unit = unit_descriptors[byte >> 1];
            // Locals: the byte stores below could otherwise alias the count and the cursor.
            const int count = unit.param_count;
            const std::uint8_t* values = c.values;
            float* ports = c.slot->ports;
            for (int i = 0; i < count; ++i) {
                const double decoded = values[i] * scale + static_cast<double>(ports[i]);
                voice.params[i] = static_cast<float>(decoded);
                ports[i] = 0.0f;
            }
            c.values = values + count;
            c.stereo = (byte & 1) != 0;
            unit.routine(c);
        }
    }
}
