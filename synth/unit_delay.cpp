#include "synth/patch_plan.h"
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
void delay(const DelayParams& dp, DelayLine* lines, const std::uint16_t* lengths, int taps,
           bool stereo, std::uint32_t t, SignalStack& stack) {
    if (stereo) {
        double& right = stack.values[stack.depth - 2];
        right = channel_pass(dp, lines, lengths, taps, t, right);
        lines += taps;
        lengths += taps;
    }
    double& left = stack.top();
    left = channel_pass(dp, lines, lengths, taps, t, left);
}

template <bool stereo> void plan_delay(const PlanStep& s, PlanFrame& f) {
    delay(delay_params(decode_params<kOpDelay>(s)), s.lines, s.lengths, s.taps, stereo,
          f.write_position, *f.stack);
}

} // namespace

void op_delay(UnitContext& c) {
    const std::uint16_t word = c.take_word();
    const int taps = delay_taps(static_cast<std::int8_t>(word >> 8));
    delay(delay_params(c.voice->params), c.state->delay_lines + c.delay_cursor,
          c.delay_times + (word & 0xFF), taps, c.stereo, c.song_sample & 0xFFFFu, *c.stack);
    c.delay_cursor += c.stereo ? 2 * taps : taps;
}

PlanRoutine plan_delay_routine(bool stereo) {
    return stereo ? plan_delay<true> : plan_delay<false>;
}
