// The 16-bit target of op_send: which 32-bit word a send adds into.
//   bits 0-2  port within the target block
//   bit 3     consume: the send pops its value (the word index always has this bit set)
//   bits 4-14 block: a 16-word block counted from the base
//   bit 15    global: the base is SynthState; otherwise the running voice
#pragma once

#include "synth/synth_state.h"
#include "synth/unit_table.h"

#include <cstdint>

inline constexpr std::uint16_t kSendPortMask = 0x0007;
inline constexpr std::uint16_t kSendConsumeBit = 0x0008;
inline constexpr int kSendBlockShift = 4;
inline constexpr std::uint16_t kSendBlockMask = 0x07FF;
inline constexpr std::uint16_t kSendGlobalBit = 0x8000;

struct SendTarget {
    int port;
    bool consume;
    int block;
    bool global;
};

constexpr SendTarget decode_send_target(std::uint16_t target) {
    return {target & kSendPortMask, (target & kSendConsumeBit) != 0,
            (target >> kSendBlockShift) & kSendBlockMask, (target & kSendGlobalBit) != 0};
}

constexpr std::uint16_t encode_send_target(SendTarget t) {
    return static_cast<std::uint16_t>((t.global ? kSendGlobalBit : 0) |
                                      (t.block << kSendBlockShift) |
                                      (t.consume ? kSendConsumeBit : 0) | t.port);
}

// Where a target lands, in the records' terms. Globally, voice v starts at block 64v + 1;
// block 0 of a voice is its words 8-15 (params beyond any unit's), block k + 1 its unit k.
struct SendDestination {
    enum Kind { kOutput, kVoiceWords, kPort } kind;
    int voice; // the running voice for a local target
    int slot;  // kPort only
    int port;
};

constexpr SendDestination locate_send_target(SendTarget t, int running_voice) {
    if (t.global && t.block == 0) {
        return {SendDestination::kOutput, -1, -1, t.port};
    }
    const int voice = t.global ? (t.block - 1) / 64 : running_voice;
    const int voice_block = t.global ? (t.block - 1) % 64 : t.block;
    if (voice_block == 0) {
        return {SendDestination::kVoiceWords, voice, -1, t.port};
    }
    return {SendDestination::kPort, voice, voice_block - 1, t.port};
}

// A send into a voice's words 8-15 lands in params 6-13, which no decoding writes and no unit
// reads: decoding a patch once relies on sends reaching parameters only through ports.
static_assert(kMaxParams <= 6);
// Every global block names a word of SynthState's outputs or voices: none reaches the delay lines.
static_assert((kSendBlockMask - 1) / 64 < kVoiceCount);

// The word itself, decoded into the records' fields rather than by casting them to words.
inline float& send_target_word(SynthState& state, const SendDestination& d) {
    switch (d.kind) {
    case SendDestination::kOutput:
        return state.outputs[d.port];
    case SendDestination::kVoiceWords:
        return state.voices[d.voice].params[6 + d.port];
    case SendDestination::kPort:
        break;
    }
    return state.voices[d.voice].units[d.slot].ports[d.port];
}
