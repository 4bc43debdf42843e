// The text of a --shader file: read by the program's own reader (host/shader_file.h), so that a
// tool draws with the very text the program would build, and refused when it holds nothing but
// white space.
#pragma once

#include <string>

// Reads a whole shader file. Fails with a message for a missing, unreadable, too large or empty
// file, one that is not a regular file, or one whose code is not ASCII text (a binary file fails
// at its first such byte, named with its line).
bool read_shader_source(const std::string& path, std::string& text, std::string& error);
