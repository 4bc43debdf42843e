// The patch virtual machine. decode_patch decodes the song's patch once, against one SynthState,
// into one step per command (patch_step.h); run_vm then runs every voice's steps once per frame.
//
// Decoding once gives the bits of decoding the streams afresh at every frame because
// - the streams and delay_times do not change while the steps run, and what a step resolves
//   (routine, slot, send word, delay lines, gate steps, channel) follows from the command's bytes
//   and position alone, never from the state's contents;
// - a port can be nonzero only where decode_patch finds it live: ports that a send targets, ports
//   0 and 2 of a gate oscillator with three or four passes (they keep those passes' gate levels),
//   and ports already nonzero when the patch is decoded (consumed once, then 0 like the others).
//   No other unit writes a port and note-ons only zero them; callers of run_vm write no port
//   between frames;
// - a send reaches a parameter only through its port: the voice words a send can write directly
//   (params 6-13) lie beyond every unit's parameters (asserted in send_target.h);
// - the patch passed check_patch, so no step reaches outside the streams, the state or the signal
//   stack. decode_patch refuses any other patch.
// The tests hold run_vm to the plain walk that decodes every frame (tests/synth/patch_walk.h).
#pragma once

#include "synth/patch_step.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"

#include <cstdint>

inline constexpr int kMaxPatchSteps = kVoiceCount * kUnitSlots;

// About 250 KB: keep it in static memory or on a large stack.
struct DecodedPatch {
    SynthState* state = nullptr; // the state the steps point into
    const Song* song = nullptr;  // the song decoded
    int step_count = 0;          // 0 for a patch that check_patch refuses: its frames are silent
    PatchStep steps[kMaxPatchSteps];
};

// Decodes song's patch against state, voice after voice. Returns false, and leaves no step, for a
// patch that check_patch refuses.
bool decode_patch(const Song& song, SynthState& state, DecodedPatch& patch);

// The same without check_patch, for a patch whose streams, delay lines and send targets are known
// to be sound but whose frame is not balanced on its own: the unit tests run single units on
// stacks they fill and read themselves.
void decode_patch_unchecked(const Song& song, SynthState& state, DecodedPatch& patch);

// One frame: runs the steps in order, adding the frame's output into the state's outputs.
void run_vm(const DecodedPatch& patch, SignalStack& stack, std::uint32_t song_sample);
