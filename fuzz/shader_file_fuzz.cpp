// The shader-file reader that hot reload and the tools' --shader share, over any contents: each
// either refuses the file with a reason or returns exactly its text.
//
// The contents go into an in-memory file reached through /proc/self/fd, so that every input is a
// real, regular file without touching the disk.
#include "host/shader_file.h"
#include "tools/intro-render/shader_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int shader_fd() {
    static const int fd = memfd_create("shader.glsl", 0);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

void write_file(int fd, const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("writing the in-memory shader file");
        std::abort();
    }
}

void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "shader_file_fuzz: %s\n", what);
        std::abort();
    }
}

bool is_shader_text(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\v' ||
           byte == '\f' || byte == '\r';
}

// The one reader: a loaded file comes back as its bytes up to the first zero, as the GL would
// take them, a leading byte-order mark dropped, and every byte kept or, where it is not shader
// text, made a space; only shader text reaches the GL. A refusal says why, and one for a byte
// outside a comment is made only where the file holds such a byte.
std::string check_reader(const std::string& path, const std::string& contents) {
    std::string text = "left over";
    std::string reason;
    std::string source = contents.c_str();
    if (source.rfind("\xEF\xBB\xBF", 0) == 0) {
        source.erase(0, 3);
    }
    if (read_shader_file(path.c_str(), text, reason) == ShaderFileRead::loaded) {
        expect(text.size() == source.size(), "the text read is not as long as the file's");
        for (std::size_t i = 0; i < text.size(); ++i) {
            expect(text[i] == source[i] || (text[i] == ' ' && !is_shader_text(source[i])),
                   "the text read is not the file's");
            expect(is_shader_text(text[i]), "a byte that is not shader text reaches the GL");
        }
        return text;
    }
    expect(!reason.empty(), "a shader file refused without a reason");
    if (reason.find("outside a comment") != std::string::npos) {
        expect(std::find_if_not(source.begin(), source.end(), is_shader_text) != source.end(),
               "a file of shader text refused for a byte that is not");
    }
    return {};
}

// The tools' --shader on top of it, which also refuses a text of white space alone: the
// reader's text, or a message.
void check_tool_option(const std::string& path, const std::string& read) {
    std::string text;
    std::string error;
    if (read_shader_source(path, text, error)) {
        expect(text == read, "--shader text is not the reader's");
    } else {
        expect(!error.empty(), "--shader refused without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = shader_fd();
    write_file(fd, data, size);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::string contents(reinterpret_cast<const char*>(data), size);
    check_tool_option(path, check_reader(path, contents));
    return 0;
}
