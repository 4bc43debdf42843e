// A small patch running on run_vm on a state of its own, frame by frame, for the unit tests.
#pragma once

#include "synth/patch_vm.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"
#include "synth/unit_table.h"

#include <cstdint>
#include <memory>
#include <vector>

struct PatchRig {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>(); // zeroed
    SignalStack stack{};
    std::vector<std::uint8_t> commands;
    std::vector<std::uint8_t> values;
    std::vector<std::uint16_t> delay_times;
    std::uint32_t song_sample = 0;
    int voice_count = 1;

    PatchRig(std::vector<std::uint8_t> c, std::vector<std::uint8_t> v,
             std::vector<std::uint16_t> d = {0});

    Voice& voice(int v = 0) { return state->voices[v]; }
    UnitSlot& slot(int k, int v = 0) { return state->voices[v].units[k]; }

    // Runs one frame on the stack as it stands. The patch is decoded at the first frame, so what
    // a test writes into the state before it is seen as the machine would see it.
    void run();
    // Runs one frame with the given values pushed first (bottom first); returns the top of the
    // stack afterwards, unrounded, and empties the stack.
    double frame(std::vector<double> inputs = {});

  private:
    Song song_{};
    std::unique_ptr<DecodedPatch> patch_ = std::make_unique<DecodedPatch>();
};

// Command bytes of an opcode.
constexpr std::uint8_t mono(Opcode opcode) {
    return command_byte(opcode, false);
}
constexpr std::uint8_t stereo(Opcode opcode) {
    return command_byte(opcode, true);
}
