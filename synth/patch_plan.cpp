/*
 * Turns a patch that check_patch accepts into a flat list of steps, in two passes. The first pass
 * walks the streams as the check does and fills each step's routine, constant parameters and
 * resolved pointers. It also records in LivePorts every port that a send or a multi-pass gate
 * oscillator can write, including ports of steps not yet decoded. The second pass, with all marks
 * known, fixes each step's live-port mask and precomputes envelope speeds where no port can change
 * them. run_patch_plan then calls each step's routine in patch order.
 */
#include "synth/patch_plan.h"

#include "synth/bit_cast.h"
#include "synth/patch_check.h"
#include "synth/send_target.h"
#include "synth/synth_constants.h"

namespace {

// Ports that something other than a note-on can write, per voice and slot: sends, wherever in
// the patch they stand, and the gate oscillator's passes 2 and 3, which keep their levels in
// their own unit's ports 0 and 2.
struct LivePorts {
    // One bit per port; a uint8_t covers ports 0 to 7.
    std::uint8_t bits[kVoiceCount][kUnitSlots] = {};

    void mark(int voice, int slot, int port) {
        bits[voice][slot] = static_cast<std::uint8_t>(bits[voice][slot] | (1u << port));
    }
};

// Everything of one command that the walk over the streams finds, before ports are known.
void decode_step(PlanStep& step, std::uint8_t command, const std::uint8_t* params,
                 SynthState& state, const Song& song, int voice, int slot, int& delay_cursor,
                 LivePorts& live) {
    const auto opcode = static_cast<Opcode>(command >> 1);
    const bool stereo = (command & 1) != 0;
    const UnitDescriptor& unit = unit_descriptors[opcode];
    const std::uint8_t* own = params + unit.param_count;
    step.param_count = unit.param_count;
    for (int i = 0; i < unit.param_count; ++i) {
        // Each parameter is its value byte times param_scale, computed in double and stored as
        // float. It stays the parameter's value for as long as the port reads 0.
        step.constants[i] =
            static_cast<float>(params[i] * static_cast<double>(synth_constants.param_scale));
    }
    switch (opcode) {
    case kOpEnvelope:
        step.routine = plan_envelope;
        break;
    case kOpOscillator: {
        const std::uint8_t flags = own[0];
        step.step_word = gate_step_word(own);
        step.routine = plan_oscillator_routine(flags);
        // The masked flag bits hold the pass count minus one. A value of 2 gives three passes,
        // which write port 0; a value of 3 gives four passes, which also write port 2.
        const int passes = (flags & kOscillatorPassMask) + 1;
        if ((flags & kOscillatorSine) == 0 && (flags & kOscillatorGate) != 0) {
            if (passes >= 3) {
                live.mark(voice, slot, 0);
            }
            if (passes == 4) {
                live.mark(voice, slot, 2);
            }
        }
        break;
    }
    case kOpMul:
        step.routine = plan_mul;
        break;
    case kOpDelay:
        step.taps = delay_taps(static_cast<std::int8_t>(own[1]));
        // Lines are handed out in patch order from one cursor. check_patch's lines_taken follows
        // the same order, so the cursor stays within kDelayLineCount.
        step.lines = state.delay_lines + delay_cursor;
        step.lengths = song.delay_times.data() + own[0];
        step.routine = plan_delay_routine(stereo);
        delay_cursor += stereo ? 2 * step.taps : step.taps;
        break;
    case kOpPan:
        step.routine = plan_pan;
        break;
    case kOpOutAux:
        step.routine = plan_out_aux;
        break;
    case kOpSend: {
        const SendTarget target =
            decode_send_target(static_cast<std::uint16_t>(own[0] | (own[1] << 8)));
        // The target is resolved once, relative to this voice. Each frame the send then writes
        // through the stored pointer.
        const SendDestination destination = locate_send_target(target, voice);
        step.send_word = &send_target_word(state, destination);
        step.routine = plan_send_routine(target.consume);
        // The marked slot may belong to a step already decoded or to one not reached yet, which is
        // why the masks are only fixed in the second pass.
        if (destination.kind == SendDestination::kPort) {
            live.mark(destination.voice, destination.slot, destination.port);
        }
        break;
    }
    case kOpLoadNote:
        step.routine = plan_load_note;
        break;
    case kOpIn:
        step.channel = own[0];
        step.routine = plan_in;
        break;
    case kOpOut:
        step.routine = plan_out;
        break;
    case kOpEnd:
        break;
    }
}

// Ports 0, 1 and 3, whose parameters feed the attack, decay and release speeds; port 2 is left
// out.
constexpr unsigned kEnvelopeSpeedPorts = (1u << 0) | (1u << 1) | (1u << 3);

} // namespace

bool build_patch_plan(const Song& song, SynthState& state, PatchPlan& plan) {
    // Reset before the check, so a refused patch leaves an empty plan marked unusable.
    plan.state = &state;
    plan.song = &song;
    plan.step_count = 0;
    plan.usable = false;
    if (check_patch(song)) {
        return false;
    }

    LivePorts live;
    const std::uint8_t* command = song.patch_commands.data();
    const std::uint8_t* values = song.patch_values.data();
    int delay_cursor = 0;
    // No bounds checks here: check_patch has already proved that every 0 byte, value byte and
    // opcode is present and in range.
    for (int v = 0; v < song.voice_count; ++v) {
        int k = 0;
        for (std::uint8_t byte = *command++; byte != 0; byte = *command++, ++k) {
            PlanStep& step = plan.steps[plan.step_count];
            // Cleared because a plan may be rebuilt in place, and decode_step sets only the fields
            // its opcode uses.
            step = PlanStep{};
            step.voice = &state.voices[v];
            step.slot = &state.voices[v].units[k];
            decode_step(step, byte, values, state, song, v, k, delay_cursor, live);
            const UnitDescriptor& unit = unit_descriptors[byte >> 1];
            values += unit.param_count + unit.own_bytes;
            ++plan.step_count;
        }
    }

    for (int n = 0; n < plan.step_count; ++n) {
        PlanStep& step = plan.steps[n];
        // The voice and slot indices are recovered from the stored pointers.
        const auto voice = static_cast<int>(step.voice - state.voices);
        const auto slot = static_cast<int>(step.slot - step.voice->units);
        unsigned ports = live.bits[voice][slot];
        // A port left nonzero (even -0) by whatever ran on this state before is consumed once,
        // as run_vm would; after that it stays 0 like every other dead port.
        for (int i = 0; i < step.param_count; ++i) {
            if (bit_cast<std::uint32_t>(step.slot->ports[i]) != 0) {
                ports |= 1u << i;
            }
        }
        // Masked to the unit's parameter count, because a send may mark a port that this unit
        // never decodes. With 3 parameters the mask is 0b111.
        step.live_ports = ports & ((1u << step.param_count) - 1);
        if (step.routine == plan_envelope && (step.live_ports & kEnvelopeSpeedPorts) == 0) {
            step.fixed_speeds = true;
            envelope_speeds(step.constants, step.speeds);
        }
    }
    // Set last, so the plan counts as usable only once every step has its final mask.
    plan.usable = true;
    return true;
}

void run_patch_plan(const PatchPlan& plan, SignalStack& stack, std::uint32_t song_sample) {
    // The delay rings' position wraps every 65536 samples; for example, song sample 70000 gives
    // 4464.
    PlanFrame frame{plan.state, &stack, song_sample & 0xFFFFu};
    const PlanStep* const end = plan.steps + plan.step_count;
    for (const PlanStep* s = plan.steps; s != end; ++s) {
        s->routine(*s, frame);
    }
}
