// The patch machine's units by opcode, in one table that the decoding, the patch check and the
// tests share, with the formats of the units' own bytes.
#pragma once

#include <cstdint>

enum Opcode : std::uint8_t {
    kOpEnd = 0, // closes a voice's instrument
    kOpEnvelope = 1,
    kOpOscillator = 2,
    kOpMul = 3,
    kOpDelay = 4,
    kOpPan = 5,
    kOpOutAux = 6,
    kOpSend = 7,
    kOpLoadNote = 8,
    kOpIn = 9,
    kOpOut = 10,
};
inline constexpr int kOpcodeCount = 10;

// Command byte = opcode * 2 + stereo flag.
constexpr std::uint8_t command_byte(Opcode opcode, bool stereo = false) {
    return static_cast<std::uint8_t>(opcode * 2 + (stereo ? 1 : 0));
}

// Signal stack use of a unit in its plain form; the gate oscillator, the stereo delay and a
// consuming send differ (check_patch knows how).
struct StackEffect {
    int pops;
    int pushes;
    int peak; // most entries the unit occupies above its starting depth while it runs
};

struct UnitDescriptor {
    Opcode opcode;
    const char* name;
    int param_count; // parameter bytes, decoded into the voice's params before the unit runs
    int own_bytes;   // bytes after them that belong to the unit (flags, a word, a channel)
    StackEffect stack;
};

// Indexed by opcode; entry 0 ends an instrument.
inline constexpr UnitDescriptor unit_descriptors[kOpcodeCount + 1] = {
    {kOpEnd, "end", 0, 0, {0, 0, 0}},
    {kOpEnvelope, "op_envelope", 5, 0, {0, 1, 4}},
    {kOpOscillator, "op_oscillator", 6, 1, {0, 1, 5}},
    {kOpMul, "op_mul", 0, 0, {2, 1, 0}},
    {kOpDelay, "op_delay", 4, 2, {1, 1, 3}},
    {kOpPan, "op_pan", 1, 0, {1, 2, 1}},
    {kOpOutAux, "op_out_aux", 2, 0, {2, 0, 1}},
    {kOpSend, "op_send", 1, 2, {0, 0, 2}},
    {kOpLoadNote, "op_load_note", 0, 0, {0, 1, 1}},
    {kOpIn, "op_in", 0, 1, {0, 2, 2}},
    {kOpOut, "op_out", 1, 0, {2, 0, 0}},
};

constexpr bool descriptors_in_opcode_order() {
    for (int i = 0; i <= kOpcodeCount; ++i) {
        if (unit_descriptors[i].opcode != i) {
            return false;
        }
    }
    return true;
}
static_assert(descriptors_in_opcode_order());

inline constexpr int kMaxParams = 6; // the oscillator's; no unit decodes more

constexpr bool no_unit_decodes_more_than_max_params() {
    for (const UnitDescriptor& unit : unit_descriptors) {
        if (unit.param_count > kMaxParams) {
            return false;
        }
    }
    return true;
}
static_assert(no_unit_decodes_more_than_max_params());

// The oscillator's flags byte: passes minus one in bits 0-1, then exactly one waveform bit.
inline constexpr std::uint8_t kOscillatorPassMask = 0x03;
inline constexpr std::uint8_t kOscillatorGate = 0x04;
inline constexpr std::uint8_t kOscillatorSine = 0x40;

// Taps per channel of a delay: the loop runs once, then while taps_byte - 2 * taps stays
// positive, with taps_byte read as a signed byte (0 and 128..255 still give one tap).
constexpr int delay_taps(std::int8_t taps_byte) {
    int taps = 1;
    while (taps_byte - 2 * taps > 0) {
        ++taps;
    }
    return taps;
}
