#include "shader_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

bool read_shader_source(const std::string& path, std::string& text, std::string& error) {
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = "shader file \"" + path + "\" is not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read shader file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        error = "cannot read shader file \"" + path + "\"";
        return false;
    }
    text = contents.str();
    // A NUL byte never occurs in shader source; it marks an image, an object file and such.
    if (text.find('\0') != std::string::npos) {
        error = "shader file \"" + path + "\" is not a text file";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "shader file \"" + path + "\" is empty";
        return false;
    }
    return true;
}
