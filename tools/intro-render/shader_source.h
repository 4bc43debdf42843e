// The text of a --shader file: read by the program's own reader (host/shader_file.h), and
// refused when it is empty or not text.
#pragma once

#include <string>

// Reads a whole shader file. Fails with a message for a missing, unreadable, too large, empty
// or binary file, or one that is not a regular file.
bool read_shader_source(const std::string& path, std::string& text, std::string& error);
