/*
 * Builds a shader source file into a fragment-only program and makes it current only when it links
 * and each attached shader passes its compile check. load_text_file reads through read_shader_file
 * and turns the outcome into a printed line and 0 or -1. One shared routine checks both link and
 * compile status, printing a failure line and any info log to standard error. build_program chains
 * these steps: load, create, check the link, check each shader, then use the program.
 */
#include "host/shader_programs.h"

#include "host/gl_api.h"
#include "host/gl_procs.h"
#include "host/shader_file.h"

#include <cstdio>
#include <vector>

namespace {

// The shared tail of both checks: the failure line, then the info log when it has any text.
template <typename GetIv, typename GetLog>
bool check_object(std::uint32_t object, std::uint32_t status_name, GetIv get_iv, GetLog get_log,
                  const char* failure_format, const char* name) {
    std::int32_t status = 0;
    std::int32_t length = 0;
    get_iv(object, status_name, &status);
    get_iv(object, kGlInfoLogLength, &length);
    if (status == 0) {
        std::fprintf(stderr, failure_format, name);
    }
    // The reported length counts the log's terminating zero, so a length of 1 means an empty log
    // and nothing is printed; the buffer has one more zero byte so it stays terminated.
    if (length > 1) {
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        get_log(object, length, nullptr, log.data());
        std::fprintf(stderr, "%s\n", log.data());
    }
    return status == kGlTrue;
}

} // namespace

bool CheckShader(std::uint32_t shader, const char* name) {
    // Zero is no shader object, so this fails without asking the GL and prints nothing.
    if (shader == 0) {
        return false;
    }
    return check_object(shader, kGlCompileStatus, gl_proc<PfnGlGetShaderiv>(kSlotGetShaderiv),
                        gl_proc<PfnGlGetShaderInfoLog>(kSlotGetShaderInfoLog),
                        "ERROR: CheckShader: failed to compile %s!\n", name);
}

bool CheckProgram(std::uint32_t program, const char* name) {
    // A null name gets a format without %s, so nothing tries to print it.
    return check_object(program, kGlLinkStatus, gl_proc<PfnGlGetProgramiv>(kSlotGetProgramiv),
                        gl_proc<PfnGlGetProgramInfoLog>(kSlotGetProgramInfoLog),
                        name != nullptr ? "ERROR: CheckProgram: failed to link %s!\n"
                                        : "ERROR: CheckProgram: failed to link!\n",
                        name);
}

int load_text_file(const char* path, std::string& text) {
    std::string reason;
    switch (read_shader_file(path, text, reason)) {
    case ShaderFileRead::loaded:
        std::printf("Loaded shader from \"%s\"\n", path);
        return 0;
    case ShaderFileRead::not_found:
        std::printf("Input shader file at \"%s\" not found!\n", path);
        return -1;
    case ShaderFileRead::refused:
        break;
    }
    // For example: Input shader file at "editor.glsl" is larger than 4194304 bytes; not loaded.
    std::printf("Input shader file at \"%s\" %s; not loaded.\n", path, reason.c_str());
    return -1;
}

FragmentProgram create_checked_program(PfnGlCreateShaderProgramv create, const char* text,
                                       const char* name) {
    const char* sources[] = {text};
    const std::uint32_t program = create(kGlFragmentShader, 1, sources);
    return {program, CheckProgram(program, name)};
}

bool build_program(const char* path) {
    std::string text;
    if (load_text_file(path, text) != 0) {
        return false;
    }
    const auto [program, linked] = create_checked_program(
        gl_proc<PfnGlCreateShaderProgramv>(kSlotCreateShaderProgramv), text.c_str(), path);
    // Both a successful link and a valid program name are required before any shader is checked.
    bool ok = linked && gl_proc<PfnGlIsProgram>(kSlotIsProgram)(program) != 0;
    if (ok) {
        std::int32_t count = 0;
        std::uint32_t shaders[8] = {};
        gl_proc<PfnGlGetAttachedShaders>(kSlotGetAttachedShaders)(program, 8, &count, shaders);
        // Every shader is checked, so that each one's log is shown, also after a failure.
        for (std::int32_t i = 0; i < count && i < 8; ++i) {
            // The call comes before && ok, so short-circuiting never skips it.
            ok = CheckShader(shaders[i], path) && ok;
        }
    }
    if (ok) {
        // A failed build never calls this, so the program already in use stays current.
        gl_proc<PfnGlUseProgram>(kSlotUseProgram)(program);
    }
    return ok;
}
