// Reading a shader source file, with the one set of rules that hot reload and every tool's
// --shader option share: regular files only (a directory or a pipe is refused before it is
// opened), a bound on the size, and the text up to its first zero byte, as the GL would take it.
#pragma once

#include <cstdint>
#include <string>

// A shader source larger than this is refused rather than read (the real one is a few KB).
inline constexpr std::uint64_t kMaxShaderFileBytes = 4u << 20;

enum class ShaderFileRead { loaded, not_found, refused };

// Reads the file at path into text (untouched unless loaded). Otherwise reason says what went
// wrong, worded to follow the file's name: "not found", "is not a regular file", "could not be
// opened: <system's text>", "could not be read: <system's text>" or "is larger than N bytes".
ShaderFileRead read_shader_file(const char* path, std::string& text, std::string& reason);
