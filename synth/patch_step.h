// What a unit routine works on: one command of the patch decoded into a step, and the frame it
// runs in. A step's routine is chosen by its opcode and own bytes; its slot, send word and delay
// lines are resolved against one SynthState; its parameters are constants plus the ports that
// can be nonzero.
#pragma once

#include "synth/signal_stack.h"
#include "synth/synth_state.h"
#include "synth/unit_table.h"

#include <bit>
#include <cstdint>
#include <span>

// What a step sees of the frame besides its own resolved data.
struct UnitFrame {
    SynthState* state;
    SignalStack* stack;
    std::uint32_t write_position; // the delay rings' shared position: song_sample & 0xFFFF
};

struct PatchStep;
using UnitRoutine = void (*)(const PatchStep&, UnitFrame&);

struct PatchStep {
    UnitRoutine routine;
    Voice* voice;
    UnitSlot* slot;
    float constants[kMaxParams]; // value byte / 128: the parameter while its port stays 0
    int param_count;
    unsigned live_ports; // bit i: port i can be nonzero, so parameter i adds it in every frame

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

// One command decoded against state, with every port of its parameters live. params points at
// the command's first value byte; delay_cursor is the next delay line to take and moves past the
// lines the command takes. The command must be part of a patch that check_patch accepts.
PatchStep decode_step(std::uint8_t command, const std::uint8_t* params, SynthState& state,
                      std::span<const std::uint16_t> delay_times, int voice, int slot,
                      int& delay_cursor);

// A step's parameters into its voice's params, as the patch format defines the decoding: the
// constant, plus the port where one can be nonzero, which is then consumed. count is the unit's
// parameter count.
template <int count> float* decode_param_count(const PatchStep& s) {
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

template <Opcode opcode> float* decode_params(const PatchStep& s) {
    return decode_param_count<unit_descriptors[opcode].param_count>(s);
}
