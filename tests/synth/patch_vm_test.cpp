// run_vm against the plain walk (patch_walk.h): the same outputs at every frame and the same
// state (every voice, port and delay line) afterwards.
#include "synth/patch_check.h"
#include "synth/sequencer.h"
#include "synth/sound_buffer.h"
#include "tests/synth/patch_walk.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Render {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>();
    std::vector<float> out;
    explicit Render(std::uint32_t rows) : out(2 * std::size_t{rows} * kRowFrames) {}
};

void expect_same_render(const Song& song, std::uint32_t rows,
                        void (*prepare)(SynthState&) = nullptr) {
    Render machine(rows);
    Render walk(rows);
    auto cursor = std::make_unique<RenderCursor>();
    SignalStack walk_stack{};
    if (prepare != nullptr) {
        prepare(*machine.state);
        prepare(*walk.state);
    }
    render_rows(*machine.state, *cursor, song, machine.out.data(), rows, nullptr);
    for (std::uint32_t n = 0; n < rows * kRowFrames; ++n) {
        walk_frame(song, *walk.state, walk_stack, n, walk.out.data());
    }
    ASSERT_GT(cursor->patch.step_count, 0);
    for (std::size_t i = 0; i < machine.out.size(); ++i) {
        ASSERT_EQ(std::memcmp(&machine.out[i], &walk.out[i], sizeof(float)), 0)
            << "frame " << i / 2 << (i % 2 ? " right" : " left");
    }
    EXPECT_EQ(std::memcmp(machine.state.get(), walk.state.get(), sizeof(SynthState)), 0);
    EXPECT_EQ(cursor->stack.depth, walk_stack.depth);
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

TEST(PatchVm, RendersTheSongWithTheBitsOfThePlainWalk) {
    // Through row 128, the first note change on voice 1 alone.
    expect_same_render(the_song, 130);
}

TEST(PatchVm, RendersEveryKindOfUnitWithTheBitsOfThePlainWalk) {
    ASSERT_EQ(check_patch(kKitchenSink), std::nullopt);
    expect_same_render(kKitchenSink, 3);
}

TEST(PatchVm, ConsumesAPortLeftOnTheStateOnceLikeThePlainWalk) {
    // The gain port of voice 2's op_out: no send reaches it, and no note-on clears it in row 0.
    expect_same_render(kKitchenSink, 1,
                       [](SynthState& s) { s.voices[2].units[1].ports[0] = 0.25f; });
}

TEST(PatchVm, DecodesNoStepOfAPatchThatFailsTheCheckAndRendersItSilent) {
    const std::uint8_t commands[] = {22, 0}; // opcode 11
    const Song bad = {commands, kValues, kPatterns, kTracks, kDelayTimes, 1};
    auto state = std::make_unique<SynthState>();
    auto cursor = std::make_unique<RenderCursor>();
    std::vector<float> out(2 * std::size_t{kRowFrames}, std::nanf(""));
    render_rows(*state, *cursor, bad, out.data(), 1, nullptr);
    EXPECT_EQ(cursor->patch.step_count, 0);
    EXPECT_FALSE(decode_patch(bad, *state, cursor->patch));
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << i;
    }
}
