/*
 * Unit tests of the routing units (pan, mul, out, out_aux, in, load_note and send) run through
 * PatchRig, plus the sequencer's note-on reset. lo and hi split a send target into its low and
 * high value bytes. kGlobal, kConsume and block build that target: the top bit selects global
 * addressing, bit 3 makes the send pop its value, bits from 4 up pick a block and the low three
 * bits pick a port.
 */
#include "synth/sequencer.h"
#include "tests/synth/patch_rig.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t lo(std::uint16_t w) {
    return static_cast<std::uint8_t>(w & 0xFF);
}
constexpr std::uint8_t hi(std::uint16_t w) {
    return static_cast<std::uint8_t>(w >> 8);
}

constexpr std::uint16_t kGlobal = 0x8000;
constexpr std::uint16_t kConsume = 0x0008;
// In these cases local block k from 1 is unit k - 1 and local block 0 is the voice's words past
// its parameters. Global block 0 holds the outputs, and global block 64 * v + k + 2 is voice v's
// unit k, e.g. 64 * 31 + 61 + 2 = 2047.
constexpr std::uint16_t block(int b) {
    return static_cast<std::uint16_t>(b << 4);
}

} // namespace

// Byte p puts x * p / 128 on the right and the rest on the left: 2.0 with p = 64 gives 1.0 and
// 1.0.
TEST(Pan, SplitsLinearlyWithLeftOnTop) {
    struct Case {
        std::uint8_t panning;
        double right, left;
    };
    for (const Case c : {Case{0, 0.0, 2.0}, Case{128, 2.0, 0.0}, Case{64, 1.0, 1.0}}) {
        PatchRig rig({mono(kOpPan), 0}, {c.panning});
        rig.stack.push(2.0);
        rig.run();
        // Pan turns the one pushed value into a pair.
        ASSERT_EQ(rig.stack.depth, 2);
        EXPECT_EQ(rig.stack.values[0], c.right) << +c.panning;
        EXPECT_EQ(rig.stack.values[1], c.left) << +c.panning;
    }
}

TEST(Mul, MultipliesTheTopTwo) {
    PatchRig rig({mono(kOpMul), 0}, {});
    EXPECT_EQ(rig.frame({3.0, -0.25}), -0.75);
}

// Byte 64 scales by 0.5, with the left value from the top: outputs[0] = 1 + 5 * 0.5 = 3.5 and
// outputs[1] = 3 * 0.5 = 1.5. The mono and stereo command bytes must behave the same.
TEST(Outputs, OutAndOutAuxAlwaysTakeAPairAndAddIntoTheirWords) {
    for (std::uint8_t command : {mono(kOpOut), stereo(kOpOut)}) {
        PatchRig rig({command, 0}, {64});
        rig.state->outputs[0] = 1.0f;
        rig.frame({3.0, 5.0}); // right 3 below, left 5 on top
        EXPECT_EQ(rig.stack.depth, 0);
        EXPECT_EQ(rig.state->outputs[0], 3.5f);
        EXPECT_EQ(rig.state->outputs[1], 1.5f);
    }
    // The first byte 128 scales by 1 into outputs 0 and 1; the second byte 32 scales by 0.25 into
    // outputs 2 and 3, giving 8 * 0.25 = 2 and 4 * 0.25 = 1.
    PatchRig aux({mono(kOpOutAux), 0}, {128, 32});
    aux.frame({4.0, 8.0});
    EXPECT_EQ(aux.state->outputs[0], 8.0f);
    EXPECT_EQ(aux.state->outputs[1], 4.0f);
    EXPECT_EQ(aux.state->outputs[2], 2.0f);
    EXPECT_EQ(aux.state->outputs[3], 1.0f);
}

TEST(Outputs, InTakesAPairAndClearsItSoASecondInPushesZeros) {
    PatchRig rig({stereo(kOpIn), stereo(kOpIn), 0}, {2, 2});
    rig.state->outputs[2] = 7.0f;
    rig.state->outputs[3] = 9.0f;
    // The stack is emptied so the depth of 4 counts only the two pairs that in pushes.
    rig.stack.depth = 0;
    rig.run();
    ASSERT_EQ(rig.stack.depth, 4);
    EXPECT_EQ(rig.stack.values[0], 9.0); // right below
    EXPECT_EQ(rig.stack.values[1], 7.0); // left on top
    EXPECT_EQ(rig.stack.values[2], 0.0);
    EXPECT_EQ(rig.stack.values[3], 0.0);
    EXPECT_EQ(rig.state->outputs[2], 0.0f);
    EXPECT_EQ(rig.state->outputs[3], 0.0f);
}

// The value is (note - 64) / 64, e.g. (88 - 64) / 64 = 0.375 and (81 - 64) / 64 = 0.265625.
TEST(LoadNote, PushesTheNoteAsABipolarValue) {
    struct Case {
        int note;
        double value;
    };
    for (const Case c :
         {Case{0, -1.0}, Case{64, 0.0}, Case{88, 0.375}, Case{40, -0.375}, Case{81, 0.265625}}) {
        PatchRig rig({mono(kOpLoadNote), 0}, {});
        rig.voice().note = c.note;
        EXPECT_EQ(rig.frame(), c.value) << c.note;
    }
}

// The amount byte b gives A = b / 64 - 1, so 96 gives 0.5. Each target word starts at 1.0, so 1 +
// 3 * 0.5 = 2.5 shows the send added to the word rather than overwriting it.
TEST(Send, AddressesLocalAndGlobalWordsAndHonoursTheConsumeBit) {
    struct Case {
        const char* what;
        std::uint16_t target;
        float* (*word)(SynthState&);
        bool pops;
    };
    const Case cases[] = {
        {"local port 2 of unit 1", static_cast<std::uint16_t>(block(2) | 2),
         [](SynthState& s) { return &s.voices[0].units[1].ports[2]; }, false},
        {"local, consumed", static_cast<std::uint16_t>(block(2) | kConsume | 2),
         [](SynthState& s) { return &s.voices[0].units[1].ports[2]; }, true},
        {"local block 0: voice words beyond the parameters",
         static_cast<std::uint16_t>(block(0) | 5),
         [](SynthState& s) { return &s.voices[0].params[11]; }, false},
        {"global block 0 port 0: main left output", kGlobal | block(0),
         [](SynthState& s) { return &s.outputs[0]; }, false},
        {"global voice 2, unit 4, port 7",
         static_cast<std::uint16_t>(kGlobal | block(64 * 2 + 4 + 2) | kConsume | 7),
         [](SynthState& s) { return &s.voices[2].units[4].ports[7]; }, true},
        {"global highest block: voice 31, unit 61",
         static_cast<std::uint16_t>(kGlobal | block(2047) | 1),
         [](SynthState& s) { return &s.voices[31].units[61].ports[1]; }, false},
    };
    for (const Case& c : cases) {
        PatchRig rig({mono(kOpSend), 0}, {96, lo(c.target), hi(c.target)}); // amount 0.75: A = 0.5
        *c.word(*rig.state) = 1.0f;
        // The stack is emptied so that depth 0 or 1 afterwards shows whether the send popped.
        rig.stack.depth = 0;
        rig.stack.push(3.0);
        rig.run();
        EXPECT_EQ(*c.word(*rig.state), 2.5f) << c.what;
        EXPECT_EQ(rig.stack.depth, c.pops ? 0 : 1) << c.what;
    }
}

// Byte 64 gives A = 0. Target block 1 is unit 0 port 0, which stays 0, yet the consume bit still
// pops the 3.0.
TEST(Send, AmountOfHalfAddsNothingButStillConsumes) {
    const std::uint16_t target = block(1) | kConsume;
    PatchRig rig({mono(kOpSend), 0}, {64, lo(target), hi(target)});
    rig.stack.depth = 0;
    rig.stack.push(3.0);
    rig.run();
    EXPECT_EQ(rig.stack.depth, 0);
    EXPECT_EQ(rig.slot(0).ports[0], 0.0f);
}

// Unit 2 runs after the sender and reads the port in the same frame. Unit 0 has already run, so it
// gives 0.0 first and sees the send only in the next frame.
TEST(Send, ActsInTheSameFrameOnLaterUnitsAndInTheNextOnEarlierOnes) {
    // Note 96 pushes 0.5; the send (A = 1) goes into the gain port of a full-level envelope.
    const std::uint16_t forward = block(3) | kConsume | 4;  // unit 2, after the sender
    const std::uint16_t backward = block(1) | kConsume | 4; // unit 0, before the sender
    PatchRig later({mono(kOpLoadNote), mono(kOpSend), mono(kOpEnvelope), 0},
                   {128, lo(forward), hi(forward), 0, 128, 128, 0, 0});
    PatchRig earlier({mono(kOpEnvelope), mono(kOpLoadNote), mono(kOpSend), 0},
                     {0, 128, 128, 0, 0, 128, lo(backward), hi(backward)});
    // Note 96 pushes (96 - 64) / 64 = 0.5.
    later.voice().note = earlier.voice().note = 96;
    EXPECT_EQ(later.frame(), 0.5);
    EXPECT_EQ(earlier.frame(), 0.0);
    EXPECT_EQ(earlier.frame(), 0.5);
}

TEST(Send, ModulationFromAnotherVoiceIsSeenOnceThenTheParameterReturns) {
    // Voice 0: an envelope at full level with gain byte 0. Voice 1 sends its note value into that
    // gain port, so each frame's output shows the send of the frame before, taken once.
    const std::uint16_t target = kGlobal | block(2) | kConsume | 4;
    PatchRig rig({mono(kOpEnvelope), 0, mono(kOpLoadNote), mono(kOpSend), 0},
                 {0, 128, 128, 0, 0, 128, lo(target), hi(target)});
    // Set before the first frame, because the patch is decoded then.
    rig.voice_count = 2;
    rig.voice(1).note = 80; // pushes 0.25
    // Voice 0 runs before voice 1, so the first frame sees no send yet.
    EXPECT_EQ(rig.frame(), 0.0);
    EXPECT_EQ(rig.frame(), 0.25);
    EXPECT_EQ(rig.frame(), 0.25); // not 0.5: the port was consumed
    rig.voice(1).note = 64;       // pushes 0: the sends stop adding
    // This frame still shows the 0.25 sent in the frame before; the note of 64 silences the send
    // only from the next frame.
    EXPECT_EQ(rig.frame(), 0.25);
    EXPECT_EQ(rig.frame(), 0.0);
}

// Each pattern is 32 events long. Track 0 plays pattern 0 at every order position and every other
// track plays pattern 1; the song has no patch commands and three voices.
TEST(Sequencer, NoteOnZeroesTheVoiceButNotDelayLinesOutputsOrOtherVoices) {
    // Track 0 plays note 50 at row 0, holds, releases twice, then plays note 60 at row 4.
    std::vector<std::uint8_t> patterns(32, kEventHold);
    patterns[0] = 50;
    patterns[2] = kEventRelease;
    patterns[3] = kEventRelease;
    patterns[4] = 60;
    // Tracks are laid out kOrderPositions entries per track.
    std::vector<std::uint8_t> tracks(kTrackCount * kOrderPositions, 0);
    for (int t = 1; t < kTrackCount; ++t) {
        std::fill_n(tracks.begin() + kOrderPositions * t, kOrderPositions, 1);
    }
    patterns.resize(64, kEventHold); // pattern 1: holds only
    const Song song{{}, {}, patterns, tracks, {}, 3};
    auto state = std::make_unique<SynthState>();

    update_voices(*state, song, 0);
    EXPECT_EQ(state->voices[0].note, 50);
    EXPECT_EQ(state->voices[1].note, 0); // a hold on a fresh voice leaves note 0
    // Rows 2 and 3 each hold a release, so the count reaches 2.
    update_voices(*state, song, 2);
    update_voices(*state, song, 3);
    EXPECT_EQ(state->voices[0].release_count, 2);

    // Fills words the note-on should clear (voice 0's ports, unit state and parameters) and words
    // it must not touch (another voice, a delay line and an aux output).
    state->voices[0].units[5].ports[3] = 1.0f; // a send from the last frame of row 3
    state->voices[0].units[0].state[1] = 0.5f;
    state->voices[0].params[4] = 0.25f;
    state->voices[1].units[0].ports[0] = 2.0f;
    state->delay_lines[0].ring[9] = 3.0f;
    state->outputs[2] = 4.0f;
    update_voices(*state, song, 4);
    EXPECT_EQ(state->voices[0].note, 60);
    EXPECT_EQ(state->voices[0].release_count, 0);
    EXPECT_EQ(state->voices[0].units[5].ports[3], 0.0f);
    EXPECT_EQ(state->voices[0].units[0].state[1], 0.0f);
    EXPECT_EQ(state->voices[0].params[4], 0.0f);
    // Only voice 0 gets the note-on, so voice 1's port keeps its value.
    EXPECT_EQ(state->voices[1].units[0].ports[0], 2.0f);
    EXPECT_EQ(state->delay_lines[0].ring[9], 3.0f);
    EXPECT_EQ(state->outputs[2], 4.0f);
}
