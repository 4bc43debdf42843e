// The text of a --shader file, read with the same care as the program reads its own.
#pragma once

#include <string>

// Reads a whole shader file. Fails with a message for a missing, unreadable, empty or binary
// file, or one that is not a regular file.
bool read_shader_source(const std::string& path, std::string& text, std::string& error);
