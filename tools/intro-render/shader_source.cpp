#include "tools/intro-render/shader_source.h"

#include "host/shader_file.h"

// Reads a --shader file with the program's own reader and refuses text made only of spaces, tabs
// and line ends.
bool read_shader_source(const std::string& path, std::string& text, std::string& error) {
    std::string reason;
    if (read_shader_file(path.c_str(), text, reason) != ShaderFileRead::loaded) {
        error = "shader file \"" + path + "\" " + reason;
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "shader file \"" + path + "\" is empty";
        return false;
    }
    return true;
}
