#include "synth/synth_constants.h"
#include "synth/units.h"

namespace {

// Adding and taking away 0.5 snaps a decaying state to a multiple of 2^-53 (2^-54 below zero)
// and turns anything smaller into exactly 0, so the recursive states never become subnormal.
double flush(double x) {
    const double half = synth_constants.half;
    return (x + half) - half;
}

struct DelayParams {
    double pregain, dry, feedback, damp;
};

DelayParams delay_params(const float* params) {
    return {params[0], params[1], params[2], params[3]};
}

// One channel on the next `taps` lines from `line`, with their lengths from `length`:
// feedback combs with a one-pole low-pass in each loop, summed with the dry signal, then the
// channel's DC blocker, whose state sits in the line of its last tap.
double channel_pass(const DelayParams& dp, DelayLine* line, const std::uint16_t* length, int taps,
                    std::uint32_t t, double x) {
    const double in = x * dp.pregain * dp.pregain;
    double out = x * dp.dry;
    for (int tap = 0; tap < taps; ++tap, ++line, ++length) {
        const double r = line->ring[(t - *length) & 0xFFFFu];
        out += r;
        double f = r * (1.0 - dp.damp) + dp.damp * static_cast<double>(line->damp_state);
        f = flush(f);
        line->damp_state = static_cast<float>(f);
        line->ring[t] = static_cast<float>(f * dp.feedback + in);
    }
    DelayLine& last = line[-1];

    const double pole = synth_constants.pole;
    double y =
        (pole * static_cast<double>(last.dc_state[1]) - static_cast<double>(last.dc_state[0])) +
        out;
    last.dc_state[0] = static_cast<float>(out);
    y = flush(y);
    last.dc_state[1] = static_cast<float>(y);
    return y;
}

// Mono: the top value. Stereo: the right value (below the top) first, then the left one on the
// lines and delay_times entries that follow the right channel's.
template <bool stereo> void op_delay(const PatchStep& s, UnitFrame& f) {
    const DelayParams dp = delay_params(decode_params<kOpDelay>(s));
    DelayLine* lines = s.lines;
    const std::uint16_t* lengths = s.lengths;
    SignalStack& stack = *f.stack;
    if constexpr (stereo) {
        double& right = stack.values[stack.depth - 2];
        right = channel_pass(dp, lines, lengths, s.taps, f.write_position, right);
        lines += s.taps;
        lengths += s.taps;
    }
    double& left = stack.top();
    left = channel_pass(dp, lines, lengths, s.taps, f.write_position, left);
}

} // namespace

UnitRoutine delay_routine(bool stereo) {
    return stereo ? op_delay<true> : op_delay<false>;
}
