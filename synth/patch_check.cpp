/*
 * Walks the patch's command and value streams in the same order the decoder does, one voice after
 * another, with a single cursor into each stream. It stops at the first fault and returns a
 * message built by describe. The signal-stack depth and the count of delay lines taken carry over
 * from voice to voice, so their limits apply to the whole patch rather than to each instrument.
 * Every check on a command runs before that command's stack effect is applied. The stack must be
 * back to zero only after the last voice.
 */
#include "synth/patch_check.h"

#include "synth/send_target.h"
#include "synth/signal_stack.h"
#include "synth/unit_table.h"

#include <cstdio>

namespace {

// Formats the reason into its own buffer first, then prefixes the voice and the command index. A
// text longer than either buffer is cut short by snprintf rather than written past the buffer.
template <typename... Args>
std::string describe(int voice, int command, const char* format, Args... args) {
    char reason[160];
    if constexpr (sizeof...(Args) == 0) {
        std::snprintf(reason, sizeof reason, "%s", format); // a plain text, nothing to format
    } else {
        std::snprintf(reason, sizeof reason, format, args...);
    }
    char message[220];
    std::snprintf(message, sizeof message, "voice %d, command %d: %s", voice, command, reason);
    return message;
}

} // namespace

std::optional<std::string> check_patch(const Song& song) {
    const auto& commands = song.patch_commands;
    const auto& values = song.patch_values;
    std::size_t command_pos = 0;
    std::size_t value_pos = 0;
    int depth = 0;
    int lines_taken = 0;
    // Checked before the walk because the loop below trusts voice_count, and a count of 0 would
    // otherwise pass without reading a single command.
    if (song.voice_count < 1 || song.voice_count > kVoiceCount) {
        char message[80];
        std::snprintf(message, sizeof message, "the patch runs %d voices; 1 to %d exist",
                      song.voice_count, kVoiceCount);
        return message;
    }

    // command_pos and value_pos are never reset. Each voice's commands start after the previous
    // voice's 0 byte, and its values start after the previous voice's values.
    for (int voice = 0; voice < song.voice_count; ++voice) {
        for (int k = 0;; ++k) {
            if (command_pos >= commands.size()) {
                return describe(voice, k, "the command stream ends before the instrument's 0 byte");
            }
            const std::uint8_t byte = commands[command_pos++];
            const int opcode = byte >> 1;
            const bool stereo = (byte & 1) != 0;
            if (byte == 0) {
                break;
            }
            // Only the whole byte 0 ends an instrument: the machine would dispatch opcode 0.
            if (opcode == 0) {
                return describe(voice, k, "command byte 1 is opcode 0, which has no unit");
            }
            // Tested after the 0 byte. So an instrument may hold kUnitSlots commands, in slots 0
            // to kUnitSlots - 1, with its terminator after them.
            if (k >= kUnitSlots) {
                return describe(voice, k, "more than %d commands in one instrument", kUnitSlots);
            }
            // Valid opcodes run from 1 to kOpcodeCount. This test comes before unit_descriptors is
            // indexed.
            if (opcode > kOpcodeCount) {
                return describe(voice, k, "opcode %d is above %d", opcode, kOpcodeCount);
            }
            const UnitDescriptor& unit = unit_descriptors[opcode];
            const auto needed = static_cast<std::size_t>(unit.param_count + unit.own_bytes);
            if (value_pos + needed > values.size()) {
                return describe(voice, k,
                                "the value stream is too short (%zu bytes needed, %zu left)",
                                needed, values.size() - value_pos);
            }
            // own skips the parameter bytes and points at the unit's own bytes, which the cases
            // below read. The length test above covers both parts.
            const std::uint8_t* own = values.data() + value_pos + unit.param_count;
            value_pos += needed;

            // Starts as the table's effect. The cases below replace it where the own bytes change
            // how the unit uses the stack.
            StackEffect effect = unit.stack;
            switch (opcode) {
            case kOpOscillator: {
                const bool gate = (own[0] & kOscillatorGate) != 0;
                // Exactly one of the two flags must be set. Both set reports "more than one";
                // neither set reports "no".
                if (gate == ((own[0] & kOscillatorSine) != 0)) {
                    return describe(voice, k, "oscillator flags 0x%02X select %s waveform", own[0],
                                    gate ? "more than one" : "no");
                }
                if (gate) {
                    effect.peak = 4;
                }
                break;
            }
            case kOpDelay: {
                // lines_taken counts over every voice, in the same order the plan builder hands
                // out lines, so the total is bounded against one shared pool. For example, a
                // stereo delay with 2 taps takes 4 lines, and with own[0] = 10 it needs at least
                // 14 delay_times entries.
                const int taps = delay_taps(static_cast<std::int8_t>(own[1]));
                const int lines = stereo ? 2 * taps : taps;
                if (stereo) {
                    effect = {2, 2, 3};
                }
                if (lines_taken + lines > kDelayLineCount) {
                    return describe(voice, k, "the delays need %d lines, only %d exist",
                                    lines_taken + lines, kDelayLineCount);
                }
                if (own[0] + static_cast<std::size_t>(lines) > song.delay_times.size()) {
                    return describe(
                        voice, k, "delay_times index %d + %d taps is past the table (%zu entries)",
                        own[0], lines, song.delay_times.size());
                }
                lines_taken += lines;
                break;
            }
            case kOpSend: {
                const SendTarget target =
                    decode_send_target(static_cast<std::uint16_t>(own[0] | (own[1] << 8)));
                // A global target needs no bound. A local block may equal kUnitSlots but must not
                // exceed it.
                if (!target.global && target.block > kUnitSlots) {
                    return describe(voice, k, "local send block %d is above %d", target.block,
                                    kUnitSlots);
                }
                // Every send reads the top of the stack, whether it consumes the value or not, so
                // at least one entry must be there.
                if (depth < 1) {
                    return describe(voice, k, "the send finds the signal stack empty");
                }
                if (target.consume) {
                    effect = {1, 0, 1};
                }
                break;
            }
            case kOpIn:
                if (own[0] > 6) {
                    return describe(voice, k, "op_in channel %d is above 6", own[0]);
                }
                break;
            default:
                break;
            }
            // Both limits are tested against the depth before this command runs. The peak is how
            // far the unit reaches above that depth while it works.
            if (depth < effect.pops) {
                return describe(voice, k,
                                "the signal stack would underflow (%d entries, %d popped)", depth,
                                effect.pops);
            }
            if (depth + effect.peak > kSignalStackSize) {
                return describe(voice, k, "the signal stack would exceed %d entries (%d + %d)",
                                kSignalStackSize, depth, effect.peak);
            }
            depth += effect.pushes - effect.pops;
        }
    }
    // Tested only once all voices are done, so the message names the last voice with command index
    // 0.
    if (depth != 0) {
        return describe(song.voice_count - 1, 0,
                        "the frame leaves %d values on the signal stack; it must end empty", depth);
    }
    return std::nullopt;
}
