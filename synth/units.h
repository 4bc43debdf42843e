// The unit routines that the patch machine calls, one step at a time. Each decodes its own
// parameters first (decode_params), then does its work.
#pragma once

#include "synth/patch_step.h"

#include <cstdint>

// Generators.
void op_envelope(const PatchStep& s, UnitFrame& f);
// op_oscillator comes in one variant per waveform and number of passes, chosen by its flags.
UnitRoutine oscillator_routine(std::uint8_t flags);

// Effects and routing. op_delay has a mono and a stereo variant, op_send one that keeps the value
// it sends and one that consumes it.
void op_mul(const PatchStep& s, UnitFrame& f);
UnitRoutine delay_routine(bool stereo);
void op_pan(const PatchStep& s, UnitFrame& f);
void op_out_aux(const PatchStep& s, UnitFrame& f);
UnitRoutine send_routine(bool consume);
void op_load_note(const PatchStep& s, UnitFrame& f);
void op_in(const PatchStep& s, UnitFrame& f);
void op_out(const PatchStep& s, UnitFrame& f);

// Pieces of the units that decoding uses.
std::uint32_t gate_step_word(const std::uint8_t* flags_byte);
void envelope_speeds(const float* constants, double speeds[4]);
