// Validates a song's patch before it is decoded: the patch machine itself trusts its data.
#pragma once

#include "synth/song/song.h"

#include <optional>
#include <string>

// One pass over the command and value streams. Returns nothing for a sound patch, or a message
// naming the voice, the command index and the reason for the first fault found.
//
// A sound patch gives decode_patch and run_vm all they rely on:
// - 1 to 32 voices, each with at most 63 commands closed by a 0 byte, every opcode 1 to 10, and
//   the value bytes of every command present: each command becomes one step on its own slot;
// - oscillator flags that select exactly one waveform: the step's routine and, for the gate with
//   three or four passes, the ports its passes write;
// - delay lines and delay_times entries for every tap: a delay's lines and lengths, resolved once;
// - local send blocks up to 63 and op_in channels up to 6: every word a step reads or writes lies
//   in the state (global sends always do);
// - a signal stack that never underflows, never exceeds 8 entries (counting each unit's peak),
//   holds a value for every send, and is empty again at the end of the frame.
std::optional<std::string> check_patch(const Song& song);
