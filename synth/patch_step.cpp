/*
 * Turns one patch command and its value bytes into a PatchStep. The opcode picks the unit's
 * descriptor and routine, and the unit's own bytes, which follow its parameter bytes, fill the
 * fields that opcode needs. Voice, slot, send word and delay lines become pointers into the given
 * SynthState, so the step stays tied to that state.
 */
#include "synth/patch_step.h"

#include "synth/send_target.h"
#include "synth/synth_constants.h"
#include "synth/units.h"

PatchStep decode_step(std::uint8_t command, const std::uint8_t* params, SynthState& state,
                      std::span<const std::uint16_t> delay_times, int voice, int slot,
                      int& delay_cursor) {
    // The top seven bits are the opcode and the low bit is the stereo flag, which only the delay
    // case reads here.
    const auto opcode = static_cast<Opcode>(command >> 1);
    const bool stereo = (command & 1) != 0;
    const UnitDescriptor& unit = unit_descriptors[opcode];
    const std::uint8_t* own = params + unit.param_count;

    PatchStep step{};
    step.voice = &state.voices[voice];
    step.slot = &step.voice->units[slot];
    step.param_count = unit.param_count;
    // Every port starts live, so five parameters give 0b11111. decode_patch_unchecked later
    // narrows this to the ports that can really be nonzero.
    step.live_ports = (1u << unit.param_count) - 1;
    for (int i = 0; i < unit.param_count; ++i) {
        // For example, value byte 64 times 1/128 gives 0.5.
        step.constants[i] =
            static_cast<float>(params[i] * static_cast<double>(synth_constants.param_scale));
    }
    switch (opcode) {
    case kOpEnvelope:
        step.routine = op_envelope;
        break;
    case kOpOscillator:
        step.step_word = gate_step_word(own);
        step.routine = oscillator_routine(own[0]);
        break;
    case kOpMul:
        step.routine = op_mul;
        break;
    case kOpDelay:
        step.taps = delay_taps(static_cast<std::int8_t>(own[1]));
        // The delay takes its lines from the shared cursor, in command order.
        step.lines = state.delay_lines + delay_cursor;
        step.lengths = delay_times.data() + own[0];
        step.routine = delay_routine(stereo);
        // A stereo delay takes taps lines for each channel: right first, then left.
        delay_cursor += stereo ? 2 * step.taps : step.taps;
        break;
    case kOpPan:
        step.routine = op_pan;
        break;
    case kOpOutAux:
        step.routine = op_out_aux;
        break;
    case kOpSend: {
        const SendTarget target =
            decode_send_target(static_cast<std::uint16_t>(own[0] | (own[1] << 8)));
        // The target word is resolved once, against the running voice.
        step.send_word = &send_target_word(state, locate_send_target(target, voice));
        step.routine = send_routine(target.consume);
        break;
    }
    case kOpLoadNote:
        step.routine = op_load_note;
        break;
    case kOpIn:
        step.channel = own[0];
        step.routine = op_in;
        break;
    case kOpOut:
        step.routine = op_out;
        break;
    case kOpEnd:
        break;
    }
    return step;
}
