#include "host/shader_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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
    text.assign(block.data());
    return ShaderFileRead::loaded;
}
