// The patch machine's units by opcode, in one table that the machine, the patch check, the patch
// plan and the tests share, with the formats of the bytes that units read for themselves.
#pragma once

#include "synth/patch_vm.h"
#include "synth/units.h"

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
    int param_count; // parameter bytes decoded by the machine before the call
    int own_bytes;   // bytes the unit then reads itself from the value stream
    StackEffect stack;
    UnitRoutine routine;
};

// Indexed by opcode; entry 0 (end of instrument) has no routine.
inline constexpr UnitDescriptor unit_descriptors[kOpcodeCount + 1] = {
    {kOpEnd, "end", 0, 0, {0, 0, 0}, nullptr},
    {kOpEnvelope, "op_envelope", 5, 0, {0, 1, 4}, op_envelope},
    {kOpOscillator, "op_oscillator", 6, 1, {0, 1, 5}, op_oscillator},
    {kOpMul, "op_mul", 0, 0, {2, 1, 0}, op_mul},
    {kOpDelay, "op_delay", 4, 2, {1, 1, 3}, op_delay},
    {kOpPan, "op_pan", 1, 0, {1, 2, 1}, op_pan},
    {kOpOutAux, "op_out_aux", 2, 0, {2, 0, 1}, op_out_aux},
    {kOpSend, "op_send", 1, 2, {0, 0, 2}, op_send},
    {kOpLoadNote, "op_load_note", 0, 0, {0, 1, 1}, op_load_note},
    {kOpIn, "op_in", 0, 1, {0, 2, 2}, op_in},
    {kOpOut, "op_out", 1, 0, {2, 0, 0}, op_out},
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
