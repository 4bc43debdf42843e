// The plan must give the same bits as run_vm: the same outputs at every frame and the same state
// (every voice, port and delay line) afterwards.
#include "synth/patch_check.h"
#include "synth/sequencer.h"
#include "synth/sound_buffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct MachineRun {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>();
    std::unique_ptr<RenderCursor> cursor = std::make_unique<RenderCursor>();
    std::vector<float> out;

    MachineRun(PatchMachine machine, std::uint32_t rows) : out(2 * std::size_t{rows} * kRowFrames) {
        cursor->machine = machine;
    }
};

void expect_same_render(const Song& song, std::uint32_t rows,
                        void (*prepare)(SynthState&) = nullptr) {
    MachineRun plan(PatchMachine::kPlan, rows);
    MachineRun plain(PatchMachine::kPlain, rows);
    for (MachineRun* run : {&plan, &plain}) {
        if (prepare != nullptr) {
            prepare(*run->state);
        }
        render_rows(*run->state, *run->cursor, song, run->out.data(), rows, nullptr);
    }
    ASSERT_TRUE(plan.cursor->plan.usable);
    for (std::size_t i = 0; i < plan.out.size(); ++i) {
        ASSERT_EQ(std::memcmp(&plan.out[i], &plain.out[i], sizeof(float)), 0)
            << "frame " << i / 2 << (i % 2 ? " right" : " left");
    }
    EXPECT_EQ(std::memcmp(plan.state.get(), plain.state.get(), sizeof(SynthState)), 0);
    EXPECT_EQ(plan.cursor->stack.depth, plain.cursor->stack.depth);
}

// Notes and releases at the first rows, so envelopes run through every stage and note-ons
// clear ports while sends keep arriving. Voices 1 and 2 get their first note at row 1.
constexpr std::uint8_t kPatterns[64] = {60, 0,  72, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                        1,  1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                        1,  40, 0,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                        1,  1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::uint8_t kTracks[60] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::uint16_t kDelayTimes[17] = {7,  13, 20, 31, 5,  0,  9,  11, 3,
                                           17, 19, 23, 29, 37, 41, 43, 47};

// Every unit and every kind of own byte that the song itself does not use: a gate oscillator
// with four passes, sends that keep their value, sends into an earlier unit, another voice, the
// outputs and a voice's spare words, a mono and a stereo delay with several taps, op_in.
constexpr std::uint8_t kCommands[] = {
    2,  4,  14, 6,  10, 9, 12, 0, // voice 0
    16, 4,  14, 8,  14, 0,        // voice 1
    19, 20, 16, 14, 0,            // voice 2
};
constexpr std::uint8_t kValues[] = {
    10,  20,   64,   30,   128,             // envelope
    64,  70,   30,   0x55, 0xAA, 100, 0x07, // gate, 4 passes
    100, 0x10, 0x00,                        // send, kept, into unit 0's attack
    40,                                     // pan
    64,  100,  90,   30,   0,    3,         // stereo delay, 2 taps per channel
    100, 60,                                // out + aux
    60,  90,   10,   100,  80,   64,  0x41, // voice 1: sine, 2 passes
    90,  0x39, 0x80,                        // send into voice 0 unit 1's detune
    128, 64,   100,  50,   4,    1,         // mono delay, one tap
    128, 0x08, 0x80,                        // send into outputs[0]
    2,                                      // voice 2: aux pair in
    128,                                    // out
    70,  0x1A, 0x88,                        // send into voice 2's spare words
};

constexpr Song kKitchenSink = {kCommands, kValues, kPatterns, kTracks, kDelayTimes, 3};

} // namespace

TEST(PatchPlan, RendersTheSongWithTheSameBitsAsThePlainMachine) {
    // Through row 128, the first note change on voice 1 alone.
    expect_same_render(the_song, 130);
}

TEST(PatchPlan, RendersEveryKindOfUnitWithTheSameBitsAsThePlainMachine) {
    ASSERT_EQ(check_patch(kKitchenSink), std::nullopt);
    expect_same_render(kKitchenSink, 3);
}

TEST(PatchPlan, ConsumesAPortLeftOnTheStateOnceLikeThePlainMachine) {
    // The gain port of voice 2's op_out: no send reaches it, and no note-on clears it in row 0.
    expect_same_render(kKitchenSink, 1,
                       [](SynthState& s) { s.voices[2].units[1].ports[0] = 0.25f; });
}

TEST(PatchPlan, IsNotBuiltForAPatchThatFailsTheCheck) {
    const std::uint8_t commands[] = {22, 0}; // opcode 11
    const Song bad = {commands, kValues, kPatterns, kTracks, kDelayTimes, 1};
    auto state = std::make_unique<SynthState>();
    auto plan = std::make_unique<PatchPlan>();
    EXPECT_FALSE(build_patch_plan(bad, *state, *plan));
    EXPECT_FALSE(plan->usable);
}
