// The patch machine's stack of signal values, through which units pass signals to each other.
#pragma once

inline constexpr int kSignalStackSize = 8;

// Signal values, carried in double precision. The top is the left value of a stereo pair. It is
// not cleared between voices or frames: a balanced patch leaves it empty.
struct SignalStack {
    double values[kSignalStackSize];
    int depth;

    void push(double v) { values[depth++] = v; }
    double pop() { return values[--depth]; }
    double& top() { return values[depth - 1]; }
};
