#include "synth/unit_table.h"
#include "tests/synth/patch_rig.h"

#include <gtest/gtest.h>

// Each unit reads exactly the own bytes its descriptor declares, so the next unit's parameters
// follow; a mismatch would shift every later byte of the patch.
TEST(UnitTable, EveryUnitReadsExactlyItsDeclaredOwnBytes) {
    const std::uint16_t delay_times[] = {3};
    for (int opcode = 1; opcode <= kOpcodeCount; ++opcode) {
        const UnitDescriptor& unit = unit_descriptors[opcode];
        // Parameter bytes first (the oscillator reads its colour and shape bytes back), then own
        // bytes that are valid for the unit: sine flags, a one-tap delay word, a local send.
        std::uint8_t stream[kMaxParams + 2] = {};
        std::uint8_t* own = stream + kMaxParams;
        if (opcode == kOpOscillator) {
            own[0] = kOscillatorSine;
        } else if (opcode == kOpDelay) {
            own[1] = 1;
        }
        auto state = std::make_unique<SynthState>();
        SignalStack stack{};
        stack.push(0.25);
        stack.push(0.5);
        UnitContext c{
            state.get(), &state->voices[0], &state->voices[0].units[0], &stack, own, false, 0,
            0,           delay_times};
        unit.routine(c);
        EXPECT_EQ(c.values - own, unit.own_bytes) << unit.name;
        EXPECT_EQ(stack.depth - 2, unit.stack.pushes - unit.stack.pops) << unit.name;
    }
}
