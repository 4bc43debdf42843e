// Two programs in the headless context: the shader built into the program and the reference
// text it must match pixel for pixel. Both are built once, so that frames of either can be drawn
// in turn without rebuilding (and without recompiling the driver's pass variants).
#pragma once

#include <string>

namespace shader_pair {

enum class Shader { reference, embedded };

// With the headless renderer open: builds both programs and leaves the embedded one current.
// False with a message when either does not build.
bool build(std::string& error);

// Makes the program of that shader current; the frame routine then draws with it.
void use(Shader shader);

const char* name(Shader shader);

} // namespace shader_pair
