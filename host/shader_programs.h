// Shader programs: the compile and link checks with their logs, building a program from a file,
// and the hot reload of "../shader.glsl" whenever its modification time moves on.
#pragma once

#include "host/gl_api.h"

#include <cstdint>
#include <string>

inline constexpr const char* kHotReloadPath = "../shader.glsl";

struct HotReloadState {
    bool last_build_ok = false;
    // Modification time at the last change seen; 0 means none seen yet.
    std::int64_t last_mtime = 0;
};

// True when the shader compiled; writes the failure and the info log to standard error.
bool CheckShader(std::uint32_t shader, const char* name);
// True when the program linked; writes the failure and the info log to standard error. A null
// name gives the start-up line, which names nothing.
bool CheckProgram(std::uint32_t program, const char* name);

struct FragmentProgram {
    std::uint32_t name;
    bool linked;
};

// The one way a program is built from text, for start-up, hot reload and the tools: creates a
// fragment-shader program from the text with create (the caller's way of reaching
// "glCreateShaderProgramv") and checks its link with CheckProgram under name. Does not make it
// current: start-up does so whatever the check gave, the others only when it linked.
FragmentProgram create_checked_program(PfnGlCreateShaderProgramv create, const char* text,
                                       const char* name);

// Reads the whole file as text, up to its first zero byte (read_shader_file's rules). Returns 0
// on success, -1 with a line on standard output saying why not.
int load_text_file(const char* path, std::string& text);

// True when a new program was created, linked, is a program, its attached shaders compiled,
// and it was made current. Neither the replaced program nor a failed one is deleted.
bool build_program(const char* path);

// The file's modification time in seconds since 1970, or 0 with the reason on the console.
std::int64_t file_mtime(const char* path);

// Rebuilds the program from path when its modification time is strictly newer than the last
// one seen; the first sight of the file only records its time.
void hotreload_poll(const char* path);
