#include "synth/patch_step.h"
#include "synth/unit_table.h"

#include <gtest/gtest.h>
#include <memory>

// check_patch tracks the signal stack with the descriptors' stack effects: each unit, decoded from
// own bytes that select its plain form, must push and pop exactly what its descriptor says.
TEST(UnitTable, EveryUnitChangesTheStackAsItsDescriptorSays) {
    const std::uint16_t delay_times[] = {3};
    for (int opcode = 1; opcode <= kOpcodeCount; ++opcode) {
        const UnitDescriptor& unit = unit_descriptors[opcode];
        // Parameter bytes, then own bytes valid for the unit: sine flags, a one-tap delay word, a
        // local send that keeps its value.
        std::uint8_t stream[kMaxParams + 2] = {};
        std::uint8_t* own = stream + unit.param_count;
        if (opcode == kOpOscillator) {
            own[0] = kOscillatorSine;
        } else if (opcode == kOpDelay) {
            own[1] = 1;
        }
        auto state = std::make_unique<SynthState>();
        int delay_cursor = 0;
        const PatchStep step = decode_step(command_byte(static_cast<Opcode>(opcode)), stream,
                                           *state, delay_times, 0, 0, delay_cursor);
        SignalStack stack{};
        stack.push(0.25);
        stack.push(0.5);
        UnitFrame frame{state.get(), &stack, 0};
        step.routine(step, frame);
        EXPECT_EQ(stack.depth - 2, unit.stack.pushes - unit.stack.pops) << unit.name;
        EXPECT_EQ(delay_cursor, opcode == kOpDelay ? 1 : 0) << unit.name;
    }
}
