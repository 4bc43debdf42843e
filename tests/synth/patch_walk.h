// The plain patch machine, kept as the oracle that run_vm is compared with. At every frame it
// walks the command and value streams, decodes each command afresh into a step with every port
// live, and calls the same unit routine that run_vm calls. A comparison therefore checks what
// decode_patch adds: decoding once, folding constants and finding the live ports.
#pragma once

#include "synth/patch_step.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"

#include <cstdint>

// One frame of song's patch (which must pass check_patch) on state, voice after voice.
void walk_patch(const Song& song, SynthState& state, SignalStack& stack, std::uint32_t song_sample);

// A whole frame as render_frame makes it, with walk_patch in place of run_vm: the row's note
// events when the frame starts a row, the patch, then the main outputs into destination (frame 0
// of the song), which are taken and cleared.
void walk_frame(const Song& song, SynthState& state, SignalStack& stack, std::uint32_t song_sample,
                float* destination);
