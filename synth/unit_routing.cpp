// The units that combine and route signals rather than generate them.
#include "synth/synth_constants.h"
#include "synth/units.h"

namespace {

// Adds in double precision and rounds the sum to the float word once, so a word fed by many units
// is rounded once per addition, not once per operand.
void add_into(float& word, double x) {
    word = static_cast<float>(static_cast<double>(word) + x);
}

// With consume the sent value leaves the stack; without it the value stays on top for the next
// unit. The amount becomes a signed factor by subtracting half and doubling, so an amount equal to
// half sends nothing.
template <bool consume> void op_send(const PatchStep& s, UnitFrame& f) {
    const double amount = decode_params<kOpSend>(s)[0];
    const double x = consume ? f.stack->pop() : f.stack->top();
    const double bipolar = (amount - static_cast<double>(synth_constants.half)) * 2.0;
    add_into(*s.send_word, bipolar * x);
}

} // namespace

void op_mul(const PatchStep& s, UnitFrame& f) {
    decode_params<kOpMul>(s);
    const double a = f.stack->pop();
    const double b = f.stack->pop();
    f.stack->push(a * b);
}

// Example: panning 0.25 and x 1 push 0.25 for the right, then 0.75 for the left; the left goes
// last so it is on top, the order op_out pops.
void op_pan(const PatchStep& s, UnitFrame& f) {
    const double panning = decode_params<kOpPan>(s)[0];
    const double x = f.stack->pop();
    f.stack->push(panning * x);         // right
    f.stack->push((1.0 - panning) * x); // left, on top
}

UnitRoutine send_routine(bool consume) {
    return consume ? op_send<true> : op_send<false>;
}

// Pops left then right, the order op_pan and op_in leave them in.
void op_out(const PatchStep& s, UnitFrame& f) {
    const double gain = decode_params<kOpOut>(s)[0];
    float* outputs = f.state->outputs;
    const double left = f.stack->pop();
    const double right = f.stack->pop();
    add_into(outputs[0], left * gain);
    add_into(outputs[1], right * gain);
}

void op_out_aux(const PatchStep& s, UnitFrame& f) {
    const float* params = decode_params<kOpOutAux>(s);
    const double outgain = params[0];
    const double auxgain = params[1];
    float* outputs = f.state->outputs;
    const double left = f.stack->pop();
    const double right = f.stack->pop();
    add_into(outputs[0], left * outgain);
    add_into(outputs[2], left * auxgain);
    add_into(outputs[1], right * outgain);
    add_into(outputs[3], right * auxgain);
}

// Pushes the pair in op_pan's order, left on top, then clears both words so later additions into
// them start from zero.
void op_in(const PatchStep& s, UnitFrame& f) {
    decode_params<kOpIn>(s);
    float* outputs = f.state->outputs;
    f.stack->push(outputs[s.channel + 1]);
    f.stack->push(outputs[s.channel]); // left, on top
    outputs[s.channel] = 0.0f;
    outputs[s.channel + 1] = 0.0f;
}

// The note is scaled by param_scale and then mapped like op_send's amount: minus half, doubled.
void op_load_note(const PatchStep& s, UnitFrame& f) {
    decode_params<kOpLoadNote>(s);
    const double scale = synth_constants.param_scale;
    const double half = synth_constants.half;
    f.stack->push((s.voice->note * scale - half) * 2.0);
}
