/*
 * Builds the rig's Song from its byte vectors on the first run, decodes it without the check, and
 * then runs one frame of run_vm per call. frame wraps run with a stack that starts and ends empty.
 */
#include "tests/synth/patch_rig.h"

PatchRig::PatchRig(std::vector<std::uint8_t> c, std::vector<std::uint8_t> v,
                   std::vector<std::uint16_t> d)
    : commands(std::move(c)), values(std::move(v)), delay_times(std::move(d)) {}

void PatchRig::run() {
    if (patch_->state == nullptr) {
        // voice_count and the vectors are read only here, so a test must set them before its first
        // frame.
        song_ = {commands, values, {}, {}, delay_times, voice_count};
        decode_patch_unchecked(song_, *state, *patch_);
    }
    // The post-increment gives every run its own consecutive song sample.
    run_vm(*patch_, stack, song_sample++);
}

double PatchRig::frame(std::vector<double> inputs) {
    stack.depth = 0;
    for (double x : inputs) {
        stack.push(x);
    }
    run();
    const double top = stack.depth > 0 ? stack.top() : 0.0;
    stack.depth = 0;
    return top;
}
