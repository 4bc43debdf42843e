/*
 * Decodes the song's patch into steps once and runs them every frame. The first pass walks the
 * command stream voice after voice, decoding each command while WrittenPorts collects every port
 * that a send or a gate oscillator anywhere in the patch can write. A second pass narrows each
 * step's live ports to those ports plus any that are already nonzero, and fixes envelope speeds
 * where no speed port is live. run_vm only calls each step's routine in order.
 */
#include "synth/patch_vm.h"

#include "synth/bit_cast.h"
#include "synth/patch_check.h"
#include "synth/send_target.h"
#include "synth/units.h"

namespace {

// Ports that the patch itself can write, per voice and slot: a send's target port, wherever in
// the patch the send stands, and the ports where a gate oscillator's passes 2 and 3 keep their
// levels.
struct WrittenPorts {
    // Holds one byte per voice and slot, with one bit per port.
    std::uint8_t bits[kVoiceCount][kUnitSlots] = {};

    void mark(int voice, int slot, int port) {
        bits[voice][slot] = static_cast<std::uint8_t>(bits[voice][slot] | (1u << port));
    }

    void mark_command(std::uint8_t command, const std::uint8_t* own, int voice, int slot) {
        switch (command >> 1) {
        case kOpOscillator: {
            // Passes 3 mark port 0, and passes 4 also mark port 2.
            const int passes = (own[0] & kOscillatorPassMask) + 1;
            if ((own[0] & kOscillatorGate) != 0 && passes >= 3) {
                mark(voice, slot, 0);
                if (passes == 4) {
                    mark(voice, slot, 2);
                }
            }
            break;
        }
        case kOpSend: {
            const SendTarget target =
                decode_send_target(static_cast<std::uint16_t>(own[0] | (own[1] << 8)));
            const SendDestination destination = locate_send_target(target, voice);
            // Outputs and voice words never feed a unit's parameters, so only port targets count.
            if (destination.kind == SendDestination::kPort) {
                mark(destination.voice, destination.slot, destination.port);
            }
            break;
        }
        default:
            break;
        }
    }
};

// These are the attack, decay and release parameters; port 2 holds sustain, which is not a speed.
constexpr unsigned kEnvelopeSpeedPorts = (1u << 0) | (1u << 1) | (1u << 3);

} // namespace

bool decode_patch(const Song& song, SynthState& state, DecodedPatch& patch) {
    // A refused patch still records its state and song, so render_frame does not retry the decode
    // each frame, and zero steps make its frames silent.
    if (check_patch(song)) {
        patch.state = &state;
        patch.song = &song;
        patch.step_count = 0;
        return false;
    }
    decode_patch_unchecked(song, state, patch);
    return true;
}

void decode_patch_unchecked(const Song& song, SynthState& state, DecodedPatch& patch) {
    patch.state = &state;
    patch.song = &song;
    patch.step_count = 0;
    WrittenPorts written;
    const std::uint8_t* command = song.patch_commands.data();
    const std::uint8_t* values = song.patch_values.data();
    int delay_cursor = 0;
    for (int v = 0; v < song.voice_count; ++v) {
        int k = 0;
        // A 0 byte closes each voice's instrument, and k is the slot within that voice. The values
        // pointer runs on across voices.
        for (std::uint8_t byte = *command++; byte != 0; byte = *command++, ++k) {
            const UnitDescriptor& unit = unit_descriptors[byte >> 1];
            patch.steps[patch.step_count++] =
                decode_step(byte, values, state, song.delay_times, v, k, delay_cursor);
            // Marks are collected for the whole patch before any narrowing, because a later send
            // can target an earlier step's port.
            written.mark_command(byte, values + unit.param_count, v, k);
            values += unit.param_count + unit.own_bytes;
        }
    }

    for (int n = 0; n < patch.step_count; ++n) {
        PatchStep& step = patch.steps[n];
        // Recovers the voice and slot indices from the step's pointers.
        const auto voice = static_cast<int>(step.voice - state.voices);
        const auto slot = static_cast<int>(step.slot - step.voice->units);
        unsigned live = written.bits[voice][slot];
        // A port left nonzero (even -0) by whatever ran on this state before is consumed once,
        // as decoding at every frame would; after that it stays 0 like every other dead port.
        for (int i = 0; i < step.param_count; ++i) {
            // Comparing bit patterns counts -0.0 as nonzero as well.
            if (bit_cast<std::uint32_t>(step.slot->ports[i]) != 0) {
                live |= 1u << i;
            }
        }
        step.live_ports &= live;
        if (step.routine == op_envelope && (step.live_ports & kEnvelopeSpeedPorts) == 0) {
            step.fixed_speeds = true;
            envelope_speeds(step.constants, step.speeds);
        }
    }
}

void run_vm(const DecodedPatch& patch, SignalStack& stack, std::uint32_t song_sample) {
    // The mask matches the delay rings' 16-bit indexing.
    UnitFrame frame{patch.state, &stack, song_sample & 0xFFFFu};
    const PatchStep* const end = patch.steps + patch.step_count;
    for (const PatchStep* s = patch.steps; s != end; ++s) {
        s->routine(*s, frame);
    }
}
