#include "synth/bit_cast.h"
#include "synth/unit_maths.h"
#include "synth/units.h"

namespace {

enum Stage : std::int32_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kFinished = 4 };

// The stage's per-frame step: nonlinear_map of the parameter that the stage number indexes.
double speed_of(const float* params, int stage) {
    return nonlinear_map(params[stage]);
}

} // namespace

// Attack, decay, sustain, release. State word 0 is the stage (an integer), word 1 the level
// without gain. The output carries the unrounded level reached in this frame.
void op_envelope(const PatchStep& s, UnitFrame& f) {
    const float* params = decode_params<kOpEnvelope>(s);
    const auto speed = [&s, params](int stage) {
        return s.fixed_speeds ? s.speeds[stage] : speed_of(params, stage);
    };
    const double sustain = params[2], gain = params[4];
    float* state = s.slot->state;

    auto stage = bit_cast<std::int32_t>(state[0]);
    if (s.voice->release_count != 0) {
        stage = kRelease;
    }
    double level = state[1];
    switch (stage) {
    case kAttack:
        level += speed(kAttack);
        if (level >= 1.0) {
            stage = kDecay;
            level = 1.0;
        }
        break;
    case kDecay:
        level -= speed(kDecay);
        if (sustain >= level) {
            stage = kSustain;
            level = sustain;
        }
        break;
    case kRelease:
        level -= speed(kRelease);
        if (level <= 0.0) {
            stage = kFinished;
            level = 0.0;
        }
        break;
    default: // sustain holds; finished never starts a frame
        f.stack->push(level * gain);
        return;
    }
    state[0] = bit_cast<float>(stage);
    state[1] = static_cast<float>(level);
    f.stack->push(level * gain);
}

// The speeds of stages 0, 1 and 3 from the constant parameters, for an envelope whose speed
// ports nothing can reach.
void envelope_speeds(const float* constants, double speeds[4]) {
    for (int stage : {kAttack, kDecay, kRelease}) {
        speeds[stage] = speed_of(constants, stage);
    }
    speeds[kSustain] = 0.0;
}
