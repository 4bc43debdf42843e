// The units that combine and route signals rather than generate them.
#include "send_target.h"
#include "synth_constants.h"
#include "units.h"

namespace {

void add_into(float& word, double x) {
    word = static_cast<float>(static_cast<double>(word) + x);
}

} // namespace

void op_mul(UnitContext& c) {
    const double a = c.stack->pop();
    const double b = c.stack->pop();
    c.stack->push(a * b);
}

void op_pan(UnitContext& c) {
    const double panning = c.voice->params[0];
    const double x = c.stack->pop();
    c.stack->push(panning * x);         // right
    c.stack->push((1.0 - panning) * x); // left, on top
}

void op_send(UnitContext& c) {
    const SendTarget target = decode_send_target(c.take_word());
    const double amount = c.voice->params[0];
    const double x = target.consume ? c.stack->pop() : c.stack->top();
    const double bipolar = (amount - static_cast<double>(synth_constants.half)) * 2.0;
    const auto running_voice = static_cast<int>(c.voice - c.state->voices);
    add_into(send_target_word(*c.state, locate_send_target(target, running_voice)), bipolar * x);
}

void op_out(UnitContext& c) {
    const double gain = c.voice->params[0];
    const double left = c.stack->pop();
    const double right = c.stack->pop();
    add_into(c.state->outputs[0], left * gain);
    add_into(c.state->outputs[1], right * gain);
}

void op_out_aux(UnitContext& c) {
    const double outgain = c.voice->params[0];
    const double auxgain = c.voice->params[1];
    const double left = c.stack->pop();
    const double right = c.stack->pop();
    add_into(c.state->outputs[0], left * outgain);
    add_into(c.state->outputs[2], left * auxgain);
    add_into(c.state->outputs[1], right * outgain);
    add_into(c.state->outputs[3], right * auxgain);
}

void op_in(UnitContext& c) {
    const int channel = c.take_byte();
    float* outputs = c.state->outputs;
    c.stack->push(outputs[channel + 1]);
    c.stack->push(outputs[channel]); // left, on top
    outputs[channel] = 0.0f;
    outputs[channel + 1] = 0.0f;
}

void op_load_note(UnitContext& c) {
    const double scale = synth_constants.param_scale;
    const double half = synth_constants.half;
    c.stack->push((c.voice->note * scale - half) * 2.0);
}
