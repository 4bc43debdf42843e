#include "tools/intro-render/frame_renderer.h"

#include "host/embedded_shader.h"
#include "host/frame_passes.h"
#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "host/gl_procs.h"
#include "host/host_state.h"
#include "host/platform/headless/headless_gl.h"
#include "host/shader_programs.h"
#include "synth/song_time.h"
#include "tools/intro-render/shader_source.h"

namespace frame_renderer {

namespace {

using PfnGlCreateShader = std::uint32_t(INTRO_GLAPI*)(std::uint32_t type);
using PfnGlShaderSource = void(INTRO_GLAPI*)(std::uint32_t shader, std::int32_t count,
                                             const char* const* strings,
                                             const std::int32_t* lengths);
using PfnGlCompileShader = void(INTRO_GLAPI*)(std::uint32_t shader);
using PfnGlDeleteShader = void(INTRO_GLAPI*)(std::uint32_t shader);

// Compiles the text alone, which tells a text that does not compile from one that does not
// link: glCreateShaderProgramv reports both as a failed link, with a log that may speak of linking
// too. A text that does not compile is reported as CheckShader reports it, with the compiler's
// log. False when it does not compile.
bool compiles(const char* text, const char* name) {
    const auto create = gl_lookup<PfnGlCreateShader>("glCreateShader");
    const auto source = gl_lookup<PfnGlShaderSource>("glShaderSource");
    const auto compile = gl_lookup<PfnGlCompileShader>("glCompileShader");
    const auto status = gl_lookup<PfnGlGetShaderiv>("glGetShaderiv");
    const auto remove = gl_lookup<PfnGlDeleteShader>("glDeleteShader");
    if (create == nullptr || source == nullptr || compile == nullptr || status == nullptr ||
        remove == nullptr) {
        return true;
    }
    const std::uint32_t shader = create(kGlFragmentShader);
    source(shader, 1, &text, nullptr);
    compile(shader);
    std::int32_t compiled = 0;
    status(shader, kGlCompileStatus, &compiled);
    if (compiled == 0) {
        CheckShader(shader, name);
    }
    remove(shader);
    return compiled != 0;
}

} // namespace

bool open(std::string& error) {
    return headless::open(error);
}

void close() {
    headless::close();
}

const char* embedded_shader_text() {
    return embedded_shader;
}

bool use_shader(const char* text, const char* name, std::string& error) {
    gl_load_procs(host.gl_procs);
    if (const char* missing = first_missing_entry_point()) {
        error = std::string("the OpenGL driver lacks ") + missing;
        return false;
    }
    // Built as the program builds its own, in one glCreateShaderProgramv call.
    const char* sources[] = {text};
    const std::uint32_t program = gl_lookup<PfnGlCreateShaderProgramv>("glCreateShaderProgramv")(
        kGlFragmentShader, 1, sources);
    std::int32_t linked = 0;
    gl_proc<PfnGlGetProgramiv>(kSlotGetProgramiv)(program, kGlLinkStatus, &linked);
    // Only a text that compiles is reported as the program reports a build (CheckProgram's line
    // and log on standard error): a failed compile is told apart first, so that its report is
    // the compiler's alone.
    if (linked == 0 && !compiles(text, name)) {
        error = std::string("the shader ") + name + " did not compile (the driver's log is above)";
        return false;
    }
    if (!CheckProgram(program, name)) {
        error = std::string("the shader ") + name +
                " compiled but did not link (the driver's log is above)";
        return false;
    }
    gl_lookup<PfnGlUseProgram>("glUseProgram")(program);
    return true;
}

void draw(std::int32_t play_position, int last_pass, std::span<std::uint8_t> rgba) {
    draw_frame_passes(play_position, last_pass);
    headless::read_pixels(rgba);
}

std::int32_t position_at(double seconds) {
    return static_cast<std::int32_t>(frame_at_seconds(seconds));
}

bool open_with_shader(const std::string& shader_path, std::string& error) {
    std::string text;
    if (!shader_path.empty() && !read_shader_source(shader_path, text, error)) {
        return false;
    }
    if (!open(error)) {
        error = "no headless OpenGL: " + error;
        return false;
    }
    const bool built_in = shader_path.empty();
    if (!use_shader(built_in ? embedded_shader_text() : text.c_str(),
                    built_in ? "built-in shader" : shader_path.c_str(), error)) {
        close();
        return false;
    }
    return true;
}

std::string driver_description() {
    return headless::renderer_description();
}

} // namespace frame_renderer
