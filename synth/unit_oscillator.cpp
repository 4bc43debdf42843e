#include "synth/unit_maths.h"
#include "synth/units.h"

namespace {

enum class Wave { kSine, kGate };

// One to four detuned unison passes of a sine (through the waveshaper) or a smoothed 16-step
// gate. Pass k keeps its phase in slot word 2k and its gate level in slot word 4 + 2k, so on the
// gate with three or four passes the passes share words, as the patch format expects.
template <Wave wave, int passes> void op_oscillator(const PatchStep& s, UnitFrame& f) {
    float* params = decode_params<kOpOscillator>(s);
    UnitSlot& slot = *s.slot;
    const double transpose = params[0], detune = params[1], color = params[3];
    const double shape = params[4], gain = params[5];
    const double half = synth_constants.half;
    const double twelfth = synth_constants.twelfth;
    const double note0_increment = synth_constants.note0_increment;
    // Dividing by the 1/128 semitone scale is exactly a multiplication by 128.
    const double semitones_per_unit = 1.0 / static_cast<double>(synth_constants.param_scale);
    const double note = s.voice->note;
    // Slot words 8 and 10 are the unit's own ports 0 and 2.
    float* const phase_words[4] = {&slot.state[0], &slot.state[2], &slot.state[4], &slot.state[6]};
    float* const gate_words[4] = {&slot.state[4], &slot.state[6], &slot.ports[0], &slot.ports[2]};

    // The running phase offset lives in the decoded parameter itself, rounded at every pass.
    // The increments depend on nothing a pass writes, so they are worked out first, side by side.
    double detune_shift = (detune - half) * 2.0;
    float offsets[passes] = {};
    double increments[passes] = {};
    double previous_semitones = 0.0;
    offsets[0] = params[2];
    for (int k = 0; k < passes; ++k) {
        if (k > 0) {
            offsets[k] = static_cast<float>(static_cast<double>(offsets[k - 1]) + twelfth);
            detune_shift = -half * static_cast<double>(static_cast<float>(detune_shift));
        }
        const double semitones = (transpose - half) * semitones_per_unit + detune_shift + note;
        // Without detune every pass has the same pitch: one library call serves them all.
        increments[k] = k > 0 && semitones == previous_semitones
                            ? increments[k - 1]
                            : pow2(semitones * twelfth) * note0_increment;
        previous_semitones = semitones;
    }

    // The passes themselves run in order, as the gate's shared words require.
    double acc = 0.0;
    for (int k = 0; k < passes; ++k) {
        float& phase_word = *phase_words[k];
        const double phase = remainder_one(static_cast<double>(phase_word) + increments[k] + 1.0);
        phase_word = static_cast<float>(phase);
        const double p = remainder_one(phase + static_cast<double>(offsets[k]) + 1.0);

        double v;
        if constexpr (wave == Wave::kSine) {
            v = waveshaper(osc_sine(p, color), shape);
        } else {
            v = osc_gate(p, s.step_word, *gate_words[k]);
        }
        acc += v * gain;
    }
    params[2] = offsets[passes - 1];
    f.stack->push(acc);
}

} // namespace

// By flags: passes in bits 0-1; the sine when bit 6 is set, else the gate (check_patch refuses
// flags with neither or both).
UnitRoutine oscillator_routine(std::uint8_t flags) {
    static constexpr UnitRoutine routines[2][4] = {
        {op_oscillator<Wave::kSine, 1>, op_oscillator<Wave::kSine, 2>,
         op_oscillator<Wave::kSine, 3>, op_oscillator<Wave::kSine, 4>},
        {op_oscillator<Wave::kGate, 1>, op_oscillator<Wave::kGate, 2>,
         op_oscillator<Wave::kGate, 3>, op_oscillator<Wave::kGate, 4>},
    };
    const Wave wave = (flags & kOscillatorSine) != 0 ? Wave::kSine : Wave::kGate;
    return routines[static_cast<int>(wave)][flags & kOscillatorPassMask];
}

// The gate's step word is the raw value bytes of color (low) and shape (high), the third and
// second bytes before flags.
std::uint32_t gate_step_word(const std::uint8_t* flags_byte) {
    return flags_byte[-3] | (flags_byte[-2] << 8);
}
