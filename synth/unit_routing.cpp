// The units that combine and route signals rather than generate them. Each is written once, over
// the signal stack, its parameters and the words it touches; op_* adapts it to run_vm's context
// and plan_* to a plan step.
#include "synth/patch_plan.h"
#include "synth/send_target.h"
#include "synth/synth_constants.h"
#include "synth/units.h"

namespace {

void add_into(float& word, double x) {
    word = static_cast<float>(static_cast<double>(word) + x);
}

void mul(SignalStack& stack) {
    const double a = stack.pop();
    const double b = stack.pop();
    stack.push(a * b);
}

void pan(SignalStack& stack, const float* params) {
    const double panning = params[0];
    const double x = stack.pop();
    stack.push(panning * x);         // right
    stack.push((1.0 - panning) * x); // left, on top
}

void send(SignalStack& stack, const float* params, bool consume, float& word) {
    const double amount = params[0];
    const double x = consume ? stack.pop() : stack.top();
    const double bipolar = (amount - static_cast<double>(synth_constants.half)) * 2.0;
    add_into(word, bipolar * x);
}

void out(SignalStack& stack, const float* params, float* outputs) {
    const double gain = params[0];
    const double left = stack.pop();
    const double right = stack.pop();
    add_into(outputs[0], left * gain);
    add_into(outputs[1], right * gain);
}

void out_aux(SignalStack& stack, const float* params, float* outputs) {
    const double outgain = params[0];
    const double auxgain = params[1];
    const double left = stack.pop();
    const double right = stack.pop();
    add_into(outputs[0], left * outgain);
    add_into(outputs[2], left * auxgain);
    add_into(outputs[1], right * outgain);
    add_into(outputs[3], right * auxgain);
}

void in(SignalStack& stack, float* outputs, int channel) {
    stack.push(outputs[channel + 1]);
    stack.push(outputs[channel]); // left, on top
    outputs[channel] = 0.0f;
    outputs[channel + 1] = 0.0f;
}

void load_note(SignalStack& stack, std::int32_t note) {
    const double scale = synth_constants.param_scale;
    const double half = synth_constants.half;
    stack.push((note * scale - half) * 2.0);
}

template <bool consume> void plan_send(const PlanStep& s, PlanFrame& f) {
    send(*f.stack, decode_params<kOpSend>(s), consume, *s.send_word);
}

} // namespace

void op_mul(UnitContext& c) {
    mul(*c.stack);
}

void op_pan(UnitContext& c) {
    pan(*c.stack, c.voice->params);
}

void op_send(UnitContext& c) {
    const SendTarget target = decode_send_target(c.take_word());
    const auto running_voice = static_cast<int>(c.voice - c.state->voices);
    send(*c.stack, c.voice->params, target.consume,
         send_target_word(*c.state, locate_send_target(target, running_voice)));
}

void op_out(UnitContext& c) {
    out(*c.stack, c.voice->params, c.state->outputs);
}

void op_out_aux(UnitContext& c) {
    out_aux(*c.stack, c.voice->params, c.state->outputs);
}

void op_in(UnitContext& c) {
    in(*c.stack, c.state->outputs, c.take_byte());
}

void op_load_note(UnitContext& c) {
    load_note(*c.stack, c.voice->note);
}

void plan_mul(const PlanStep& s, PlanFrame& f) {
    decode_params<kOpMul>(s);
    mul(*f.stack);
}

void plan_pan(const PlanStep& s, PlanFrame& f) {
    pan(*f.stack, decode_params<kOpPan>(s));
}

PlanRoutine plan_send_routine(bool consume) {
    return consume ? plan_send<true> : plan_send<false>;
}

void plan_out(const PlanStep& s, PlanFrame& f) {
    out(*f.stack, decode_params<kOpOut>(s), f.state->outputs);
}

void plan_out_aux(const PlanStep& s, PlanFrame& f) {
    out_aux(*f.stack, decode_params<kOpOutAux>(s), f.state->outputs);
}

void plan_in(const PlanStep& s, PlanFrame& f) {
    decode_params<kOpIn>(s);
    in(*f.stack, f.state->outputs, s.channel);
}

void plan_load_note(const PlanStep& s, PlanFrame& f) {
    decode_params<kOpLoadNote>(s);
    load_note(*f.stack, s.voice->note);
}
