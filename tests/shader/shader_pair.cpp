/*
 * Builds the reference and built-in programs once each through frame_renderer::use_shader, records
 * each program that call leaves current by querying the current-program state, and later switches
 * between them with glUseProgram. build must run first; until then both stored ids are 0. The
 * reference is built first, so a failure there skips the built-in shader.
 */
#include "tests/shader/shader_pair.h"

#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "tests/shader/reference_shader.h"
#include "tools/intro-render/frame_renderer.h"

#include <cstdint>

namespace shader_pair {
namespace {

constexpr std::uint32_t kGlCurrentProgram = 0x8B8D;
using PfnGlGetIntegerv = void(INTRO_GLAPI*)(std::uint32_t pname, std::int32_t* data);

// Index 0 holds the reference program and index 1 the built-in one, as program_of maps them.
std::uint32_t programs[2] = {0, 0};

std::uint32_t& program_of(Shader shader) {
    return programs[shader == Shader::reference ? 0 : 1];
}

// Relies on use_shader leaving the program it just built current.
bool build_one(Shader shader, const char* text, std::string& error) {
    if (!frame_renderer::use_shader(text, name(shader), error)) {
        return false;
    }
    std::int32_t current = 0;
    gl_lookup<PfnGlGetIntegerv>("glGetIntegerv")(kGlCurrentProgram, &current);
    program_of(shader) = static_cast<std::uint32_t>(current);
    return true;
}

} // namespace

bool build(std::string& error) {
    return build_one(Shader::reference, reference_shader, error) &&
           build_one(Shader::embedded, frame_renderer::embedded_shader_text(), error);
}

void use(Shader shader) {
    gl_lookup<PfnGlUseProgram>("glUseProgram")(program_of(shader));
}

const char* name(Shader shader) {
    return shader == Shader::reference ? "reference shader" : "built-in shader";
}

} // namespace shader_pair
