/*
 * Tests check_patch, which returns nullopt for an acceptable patch and otherwise a message naming
 * the voice and command where the patch breaks a rule. The check helper builds a Song from raw
 * command and value bytes, with empty patterns and tracks and a fixed delay table, so each case
 * tests the patch alone. A table of malformed patches checks that each one is refused with its
 * expected text. A last test shows that patches sitting exactly at the stack and delay-line limits
 * pass.
 */
#include "synth/patch_check.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The table has 17 entries, all 5, so delay_times indices 0 to 16 are in range. The Song fields
// are commands, values, patterns, tracks, delay times, then the voice count.
std::optional<std::string> check(std::vector<std::uint8_t> commands,
                                 std::vector<std::uint8_t> values, int voices = 1) {
    const std::vector<std::uint16_t> delay_times(17, 5);
    const Song song{commands, values, {}, {}, delay_times, voices};
    return check_patch(song);
}

} // namespace

TEST(PatchCheck, TheBuiltInSongPasses) {
    EXPECT_EQ(check_patch(the_song), std::nullopt);
}

TEST(PatchCheck, RefusesEachKindOfMalformedPatchNamingVoiceAndCommand) {
    // voices is passed straight to check, so the voice-count rules can be tested too; message only
    // has to appear somewhere in the fault text.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> commands;
        std::vector<std::uint8_t> values;
        int voices;
        const char* message;
    };
    // 64 commands: note values each consumed by a send.
    std::vector<std::uint8_t> too_many;
    // Each load-note takes no value bytes and each send takes three (amount 64, target 0x0008 with
    // the consume bit), so the stack stays balanced and only the command count can fail.
    std::vector<std::uint8_t> long_values;
    // 32 pairs make commands 0 to 63, so command 63 is the first one past the limit, as the
    // message expects.
    for (int i = 0; i < 32; ++i) {
        too_many.push_back(16); // load note
        too_many.push_back(14); // consuming send
        long_values.insert(long_values.end(), {64, 8, 0});
    }
    too_many.push_back(0);
    const Case cases[] = {
        {"opcode 11", {2, 22, 0}, {0, 0, 0, 0, 0}, 1, "voice 0, command 1: opcode 11 is above 10"},
        {"value stream too short",
         {2, 0},
         {0, 0, 0, 0},
         1,
         "voice 0, command 0: the value stream is too short"},
        {"more than 63 commands", too_many, long_values, 1,
         "voice 0, command 63: more than 63 commands"},
        {"stack underflow",
         {16, 0, 6, 0},
         {},
         2,
         "voice 1, command 0: the signal stack would underflow"},
        {"stack over 8",
         {16, 16, 16, 16, 4, 0},
         {0, 0, 0, 0, 0, 0, 0x40},
         1,
         "voice 0, command 4: the signal stack would exceed 8 entries (4 + 5)"},
        {"more than 17 delay lines",
         {16, 8, 8, 0},
         {0, 0, 0, 0, 0, 17, 0, 0, 0, 0, 0, 17},
         1,
         "voice 0, command 2: the delays need 18 lines"},
        {"delay_times index past the table",
         {16, 8, 0},
         {0, 0, 0, 0, 16, 3},
         1,
         "voice 0, command 1: delay_times index 16 + 2 taps is past the table"},
        {"send with nothing to send",
         {14, 0},
         {64, 0x00, 0x00},
         1,
         "voice 0, command 0: the send finds the signal stack empty"},
        {"local send block above 63",
         {16, 14, 0},
         {64, 0x08, 0x04},
         1,
         "voice 0, command 1: local send block 64 is above 63"},
        {"op_in channel above 6",
         {18, 0},
         {7},
         1,
         "voice 0, command 0: op_in channel 7 is above 6"},
        {"oscillator with no waveform",
         {4, 0},
         {0, 0, 0, 0, 0, 0, 0x03},
         1,
         "voice 0, command 0: oscillator flags 0x03 select no waveform"},
        {"oscillator with both waveforms",
         {4, 0},
         {0, 0, 0, 0, 0, 0, 0x44},
         1,
         "voice 0, command 0: oscillator flags 0x44 select more than one waveform"},
        {"command stream without its end byte",
         {16, 14},
         {64, 8, 0},
         1,
         "voice 0, command 2: the command stream ends"},
        {"unbalanced frame", {16, 0}, {}, 1, "the frame leaves 1 values on the signal stack"},
        {"end byte with the stereo bit",
         {16, 14, 1, 0},
         {64, 8, 0},
         1,
         "voice 0, command 2: command byte 1 is opcode 0, which has no unit"},
        {"no voice", {0}, {}, 0, "the patch runs 0 voices; 1 to 32 exist"},
        {"more voices than SynthState holds", {0}, {}, 33, "the patch runs 33 voices"},
    };
    // ASSERT_TRUE leaves the whole test at the first patch that is accepted, so the cases after it
    // are not run.
    for (const Case& c : cases) {
        const auto fault = check(c.commands, c.values, c.voices);
        ASSERT_TRUE(fault.has_value()) << c.what;
        // A substring match, so the wording around the expected text can change without breaking
        // the case.
        EXPECT_NE(fault->find(c.message), std::string::npos) << c.what << ": " << *fault;
    }
}

// Mirrors the refusal table one step smaller: eight stack entries where the table has nine, and 17
// lines reaching index 16 where the table has 18 lines or runs past the table.
TEST(PatchCheck, AcceptsTheLimitsThemselves) {
    // Eight entries exactly: an envelope (peak 4) on top of four values.
    EXPECT_EQ(check({16, 16, 16, 16, 2, 6, 6, 6, 6, 14, 0}, {0, 0, 0, 0, 0, 128, 8, 0}),
              std::nullopt);
    // All 17 lines, up to the last table entry.
    EXPECT_EQ(check({16, 8, 8, 14, 0}, {0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 8, 17, 128, 8, 0}),
              std::nullopt);
}
