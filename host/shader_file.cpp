#include "host/shader_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Printable ASCII and the white space of GLSL: what a shader's code may hold.
bool is_shader_text(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\v' ||
           byte == '\f' || byte == '\r';
}

// A line ends at \n, \r\n or \r; `at` is on a \n or \r. Returns where the next line starts.
std::size_t after_line_end(const std::string& text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

// Gives the GL only code it reads the same everywhere. A comment may hold any byte, but drivers
// and WebGL differ on what they take there, so a byte that is not shader text becomes a space
// (every line and column stays where it was). In the code such a byte is refused with its line:
// the GL would report a syntax error somewhere else, or one the text does not have.
bool clean_comments(std::string& text, std::string& reason) {
    enum class In { code, line_comment, block_comment } in = In::code;
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (byte == '\n' || byte == '\r') {
            ++line;
            i = after_line_end(text, i);
            in = in == In::line_comment ? In::code : in;
            continue;
        }
        if (in == In::code && byte == '/' && (next == '/' || next == '*')) {
            in = next == '/' ? In::line_comment : In::block_comment;
            i += 2;
            continue;
        }
        if (in == In::block_comment && byte == '*' && next == '/') {
            in = In::code;
            i += 2;
            continue;
        }
        // A backslash at the end of the line carries a // comment on to the next.
        if (in == In::line_comment && byte == '\\' && (next == '\n' || next == '\r')) {
            ++line;
            i = after_line_end(text, i + 1);
            continue;
        }
        if (!is_shader_text(byte)) {
            if (in == In::code) {
                char described[96];
                std::snprintf(described, sizeof described,
                              "holds the byte 0x%02X on line %d outside a comment", byte, line);
                reason = std::string(described) +
                         ": a shader is ASCII text, and other characters may stand only in its "
                         "comments";
                return false;
            }
            text[i] = ' ';
        }
        ++i;
    }
    return true;
}

} // namespace

ShaderFileRead read_shader_file(const char* path, std::string& text, std::string& reason) {
    // The kind comes from the file's status, not from opening it: opening a pipe would block
    // until something writes to it.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "is not a regular file";
        return ShaderFileRead::refused;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        if (errno == ENOENT) {
            reason = "not found";
            return ShaderFileRead::not_found;
        }
        reason = std::string("could not be opened: ") + std::strerror(errno);
        return ShaderFileRead::refused;
    }
    // Read to the end rather than trusting a size taken before: the file may grow or shrink
    // while it is being saved. One byte past the limit tells a too-large file apart.
    std::vector<char> block;
    char chunk[64 * 1024];
    bool read_failed = false;
    while (block.size() <= kMaxShaderFileBytes) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        block.insert(block.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            read_failed = std::ferror(file) != 0;
            break;
        }
    }
    const int read_errno = errno;
    std::fclose(file);
    if (read_failed) {
        reason = std::string("could not be read: ") + std::strerror(read_errno);
        return ShaderFileRead::refused;
    }
    if (block.size() > kMaxShaderFileBytes) {
        reason = "is larger than " + std::to_string(kMaxShaderFileBytes) + " bytes";
        return ShaderFileRead::refused;
    }
    // A zero byte ends the text, as it would for the GL.
    block.push_back('\0');
    std::string read = block.data();
    // A UTF-8 byte-order mark, which some editors write, is no part of the text.
    if (read.rfind("\xEF\xBB\xBF", 0) == 0) {
        read.erase(0, 3);
    }
    if (!clean_comments(read, reason)) {
        return ShaderFileRead::refused;
    }
    text = std::move(read);
    return ShaderFileRead::loaded;
}
