#include "synth/bit_cast.h"
#include "synth/patch_plan.h"
#include "synth/unit_maths.h"
#include "synth/units.h"

namespace {

enum Stage : std::int32_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kFinished = 4 };

// Attack, decay, sustain, release. State word 0 is the stage (an integer), word 1 the level
// without gain. The output carries the unrounded level reached in this frame. speed(stage) is
// the stage's per-frame step, nonlinear_map of the parameter that the stage number indexes.
template <typename Speed>
double envelope(const float* params, bool released, UnitSlot& slot, Speed speed) {
    const double sustain = params[2], gain = params[4];
    float* state = slot.state;

    auto stage = bit_cast<std::int32_t>(state[0]);
    if (released) {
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
        return level * gain;
    }
    state[0] = bit_cast<float>(stage);
    state[1] = static_cast<float>(level);
    return level * gain;
}

double speed_of(const float* params, int stage) {
    return nonlinear_map(params[stage]);
}

} // namespace

void op_envelope(UnitContext& c) {
    const float* params = c.voice->params;
    c.stack->push(envelope(params, c.voice->release_count != 0, *c.slot,
                           [params](int stage) { return speed_of(params, stage); }));
}

void plan_envelope(const PlanStep& s, PlanFrame& f) {
    const float* params = decode_params<kOpEnvelope>(s);
    const bool released = s.voice->release_count != 0;
    const double level =
        s.fixed_speeds
            ? envelope(params, released, *s.slot, [&s](int stage) { return s.speeds[stage]; })
            : envelope(params, released, *s.slot,
                       [params](int stage) { return speed_of(params, stage); });
    f.stack->push(level);
}

// The speeds of stages 0, 1 and 3 from the constant parameters, for a plan whose envelope
// speed ports nothing can reach.
void envelope_speeds(const float* constants, double speeds[4]) {
    for (int stage : {kAttack, kDecay, kRelease}) {
        speeds[stage] = speed_of(constants, stage);
    }
    speeds[kSustain] = 0.0;
}
