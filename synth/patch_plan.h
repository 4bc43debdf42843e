// The patch decoded once before rendering. Each command becomes a step whose routine is chosen
// by its opcode and own bytes, whose slot, send word and delay lines are resolved against one
// SynthState, and whose parameters are constants unless a send (or the unit itself) can write
// their port. Running the plan gives the same bits as run_vm on the same state.
#pragma once

#include "synth/patch_vm.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"
#include "synth/unit_table.h"

#include <bit>
#include <cstdint>

struct PlanStep;

// What a step sees of the frame besides its own resolved data.
struct PlanFrame {
    SynthState* state;
    SignalStack* stack;
    std::uint32_t write_position; // the delay rings' shared position: song_sample & 0xFFFF
};

using PlanRoutine = void (*)(const PlanStep&, PlanFrame&);

struct PlanStep {
    PlanRoutine routine;
    Voice* voice;
    UnitSlot* slot;
    float constants[kMaxParams]; // value byte / 128: the parameter while its port stays 0
    int param_count;
    unsigned live_ports; // bit i: port i can be written, so parameter i is decoded every frame

    // Own bytes and derived values, as the routine needs them.
    std::uint32_t step_word;      // op_oscillator, gate waveform
    int channel;                  // op_in
    float* send_word;             // op_send
    DelayLine* lines;             // op_delay: the first line it takes
    const std::uint16_t* lengths; // op_delay: its first delay_times entry
    int taps;                     // op_delay: taps per channel
    bool fixed_speeds;            // op_envelope: no port reaches its speed parameters
    double speeds[4];             // op_envelope: nonlinear_map of attack, decay, -, release
};

inline constexpr int kMaxPlanSteps = kVoiceCount * kUnitSlots;

// About 250 KB: keep it in static memory or on a large stack.
struct PatchPlan {
    SynthState* state = nullptr; // the state the steps point into
    const Song* song = nullptr;
    bool usable = false; // false: the song's patch failed check_patch
    int step_count = 0;
    PlanStep steps[kMaxPlanSteps];
};

// A step's parameters into its voice's params, as run_vm decodes them: the constant, plus the
// port where one can be nonzero, which is then consumed. count is the unit's parameter count.
template <int count> float* decode_param_count(const PlanStep& s) {
    float* params = s.voice->params;
    for (int i = 0; i < count; ++i) {
        params[i] = s.constants[i];
    }
    for (unsigned live = s.live_ports; live != 0; live &= live - 1) {
        const int i = std::countr_zero(live);
        float& port = s.slot->ports[i];
        params[i] =
            static_cast<float>(static_cast<double>(s.constants[i]) + static_cast<double>(port));
        port = 0.0f;
    }
    return params;
}

template <Opcode opcode> float* decode_params(const PlanStep& s) {
    return decode_param_count<unit_descriptors[opcode].param_count>(s);
}

// Decodes song's patch against state. Refuses (returns false, plan not usable) a patch that
// check_patch refuses, so a plan never steps outside the limits that check guarantees. The plan
// assumes that, while it runs, only the plan and note-ons write the state's ports.
bool build_patch_plan(const Song& song, SynthState& state, PatchPlan& plan);

// One frame, as run_vm would compute it for the plan's song and state.
void run_patch_plan(const PatchPlan& plan, SignalStack& stack, std::uint32_t song_sample);

// The routines a step may hold, each the same unit code that run_vm calls, after decode_params.
void plan_envelope(const PlanStep& s, PlanFrame& f);
PlanRoutine plan_oscillator_routine(std::uint8_t flags);
void plan_mul(const PlanStep& s, PlanFrame& f);
PlanRoutine plan_delay_routine(bool stereo);
void plan_pan(const PlanStep& s, PlanFrame& f);
void plan_out_aux(const PlanStep& s, PlanFrame& f);
PlanRoutine plan_send_routine(bool consume);
void plan_load_note(const PlanStep& s, PlanFrame& f);
void plan_in(const PlanStep& s, PlanFrame& f);
void plan_out(const PlanStep& s, PlanFrame& f);

// Pieces of the units that the plan's decoding shares.
std::uint32_t gate_step_word(const std::uint8_t* flags_byte);
void envelope_speeds(const float* constants, double speeds[4]);
