// The desktop OpenGL entry points the host calls, supplied on WebGL2 by the page's desktop_gl.js.
//
// Supports: a program from one fragment-shader text (glCreateShaderProgramv: the text goes
// through the one converter from the desktop dialect to GLSL ES 3.00 and is linked with a fixed
// vertex shader; compile messages land in the program's info log, as the one-call creation gives
// them), its checks and logs, making it current, uniforms at the explicit locations 0 and 1 of
// the desktop text, the rectangle over the viewport, texture names bound without being generated,
// the framebuffer copy into RGBA8, the viewport and the error queue.
// Does not support: any other entry point of the host's table (they stay empty, and the host
// never calls them), shaders attached to a program (the one-call creation leaves none).
#include "host/gl_api.h"
#include "host/platform/sys.h"

#include <cstdint>
#include <cstring>
#include <emscripten/emscripten.h>

namespace {

// clang-format off
EM_JS(void, js_bind_texture, (std::uint32_t target, std::uint32_t texture), {
    Module.introGl.bindTexture(target, texture);
});
EM_JS(void, js_tex_parameteri, (std::uint32_t target, std::uint32_t pname, std::int32_t param), {
    Module.introGl.texParameteri(target, pname, param);
});
EM_JS(void, js_draw_viewport_rectangle, (), { Module.introGl.drawViewportRectangle(); });
EM_JS(void, js_copy_tex_image_2d, (std::uint32_t target, std::int32_t level, std::uint32_t format,
                                    std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t border), {
    Module.introGl.copyTexImage2D(target, level, format, x, y, width, height, border);
});
EM_JS(void, js_viewport, (std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height), {
    Module.introGl.viewport(x, y, width, height);
});
EM_JS(std::uint32_t, js_get_error, (), { return Module.introGl.getError(); });
EM_JS(std::uint32_t, js_create_program, (const char* text), {
    return Module.introGl.createProgram(UTF8ToString(text));
});
EM_JS(void, js_use_program, (std::uint32_t program), { Module.introGl.useProgram(program); });
EM_JS(void, js_uniform3f, (std::int32_t location, float v0, float v1, float v2), {
    Module.introGl.uniform3f(location, v0, v1, v2);
});
EM_JS(void, js_uniform2i, (std::int32_t location, std::int32_t v0, std::int32_t v1), {
    Module.introGl.uniform2i(location, v0, v1);
});
EM_JS(int, js_program_iv, (std::uint32_t program, std::uint32_t pname, std::int32_t* out), {
    const value = Module.introGl.programParameter(program, pname);
    if (value === null) return 0;
    HEAP32[out >> 2] = value;
    return 1;
});
EM_JS(void, js_program_info_log, (std::uint32_t program, std::int32_t max_length,
                                   std::int32_t* length, char* log), {
    const text = Module.introGl.programInfoLog(program);
    if (text === null || max_length <= 0) return;
    const written = stringToUTF8(text, log, max_length);
    if (length) HEAP32[length >> 2] = written;
});
EM_JS(int, js_is_program, (std::uint32_t program), { return Module.introGl.isProgram(program) ? 1 : 0; });
// clang-format on

// There are no shader objects outside the one-call creation, so no name is a shader: the value
// stays as it was (a desktop GL would queue GL_INVALID_VALUE) and the log is empty.
void shader_iv(std::uint32_t, std::uint32_t, std::int32_t*) {}
void shader_info_log(std::uint32_t, std::int32_t, std::int32_t* length, char* log) {
    if (length != nullptr) {
        *length = 0;
    }
    if (log != nullptr) {
        *log = '\0';
    }
}

std::uint32_t create_shader_program_v(std::uint32_t type, std::int32_t count,
                                      const char* const* strings) {
    if (type != kGlFragmentShader || count != 1 || strings == nullptr) {
        return 0; // the host only ever makes one fragment text into a program
    }
    return js_create_program(strings[0]);
}

void get_program_iv(std::uint32_t program, std::uint32_t pname, std::int32_t* params) {
    js_program_iv(program, pname, params);
}

std::uint8_t is_program(std::uint32_t program) {
    return static_cast<std::uint8_t>(js_is_program(program));
}

void get_attached_shaders(std::uint32_t, std::int32_t, std::int32_t* count, std::uint32_t*) {
    if (count != nullptr) {
        *count = 0; // the one-call creation detaches and deletes its shader
    }
}

struct NamedProc {
    const char* name;
    GlProc proc;
};

template <typename F> GlProc as_proc(F* function) {
    return reinterpret_cast<GlProc>(function);
}

const NamedProc named_procs[] = {
    {"glCreateShaderProgramv", as_proc(create_shader_program_v)},
    {"glUseProgram", as_proc(js_use_program)},
    {"glUniform3f", as_proc(js_uniform3f)},
    {"glUniform2i", as_proc(js_uniform2i)},
    {"glGetProgramiv", as_proc(get_program_iv)},
    {"glGetProgramInfoLog", as_proc(js_program_info_log)},
    {"glGetShaderiv", as_proc(shader_iv)},
    {"glGetShaderInfoLog", as_proc(shader_info_log)},
    {"glIsProgram", as_proc(is_program)},
    {"glGetAttachedShaders", as_proc(get_attached_shaders)},
};

} // namespace

GlProc sys_gl_proc_address(const char* name) {
    for (const NamedProc& entry : named_procs) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.proc;
        }
    }
    return nullptr;
}

extern "C" {

void glBindTexture(std::uint32_t target, std::uint32_t texture) {
    js_bind_texture(target, texture);
}

void glTexParameteri(std::uint32_t target, std::uint32_t pname, std::int32_t param) {
    js_tex_parameteri(target, pname, param);
}

// The host only ever draws (1, 1, -1, -1), the whole viewport.
void glRects(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
    js_draw_viewport_rectangle();
}

void glCopyTexImage2D(std::uint32_t target, std::int32_t level, std::uint32_t internal_format,
                      std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      std::int32_t border) {
    js_copy_tex_image_2d(target, level, internal_format, x, y, width, height, border);
}

void glViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    js_viewport(x, y, width, height);
}

std::uint32_t glGetError() {
    return js_get_error();
}
}
