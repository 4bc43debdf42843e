// Reading a shader source file, with the one set of rules that hot reload (on the desktop and in
// the page, whose files reach the program through this reader too) and every tool's --shader
// option share: regular files only (a directory or a pipe is refused before it is opened), a
// bound on the size, and the text up to its first zero byte, as the GL would take it. A leading
// UTF-8 byte-order mark is dropped; a comment may hold any byte (UTF-8 or not), and one that is
// not ASCII text reaches the GL as a space; the code outside comments must be ASCII text
// (printable, or white space).
#pragma once

#include <cstdint>
#include <string>

// A shader source larger than this is refused rather than read (the real one is a few KB).
inline constexpr std::uint64_t kMaxShaderFileBytes = 4u << 20;

enum class ShaderFileRead { loaded, not_found, refused };

// Reads the file at path into text (untouched unless loaded). Otherwise reason says what went
// wrong, worded to follow the file's name: "not found", "is not a regular file", "could not be
// opened: <system's text>", "could not be read: <system's text>", "is larger than N bytes" or
// "holds the byte 0xC3 on line 12 outside a comment: ...".
ShaderFileRead read_shader_file(const char* path, std::string& text, std::string& reason);
