#include "tools/intro-render/shader_source.h"

#include "host/shader_file.h"

namespace {

// Shader source is text: no control characters but the white space, and valid UTF-8 (in its
// comments). An image or an object file fails this within its first bytes.
bool looks_like_text(const std::string& text) {
    std::size_t continuation = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (continuation > 0) {
            if ((byte & 0xC0) != 0x80) {
                return false;
            }
            --continuation;
            continue;
        }
        if (byte < 0x20) {
            if (byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v') {
                return false;
            }
        } else if (byte == 0x7F) {
            return false;
        } else if (byte >= 0x80) {
            if (byte >= 0xC2 && byte <= 0xDF) {
                continuation = 1;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                continuation = 2;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                continuation = 3;
            } else {
                return false;
            }
        }
    }
    return continuation == 0;
}

} // namespace

bool read_shader_source(const std::string& path, std::string& text, std::string& error) {
    std::string reason;
    if (read_shader_file(path.c_str(), text, reason) != ShaderFileRead::loaded) {
        error = "shader file \"" + path + "\" " + reason;
        return false;
    }
    if (!looks_like_text(text)) {
        error = "shader file \"" + path + "\" is not a text file";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "shader file \"" + path + "\" is empty";
        return false;
    }
    return true;
}
