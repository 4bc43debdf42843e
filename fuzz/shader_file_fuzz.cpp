// The shader-file reader that hot reload and the tools' --shader share, over any contents: each
// either refuses the file with a reason or returns exactly its text.
//
// The contents go into an in-memory file reached through /proc/self/fd, so that every input is a
// real, regular file without touching the disk.
#include "host/shader_file.h"
#include "tools/intro-render/shader_source.h"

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

// The one reader: a loaded file comes back as its text up to the first zero byte, as the GL
// would take it; a refusal says why.
void check_reader(const std::string& path, const std::string& contents) {
    std::string text = "left over";
    std::string reason;
    if (read_shader_file(path.c_str(), text, reason) == ShaderFileRead::loaded) {
        expect(text == std::string(contents.c_str()), "the text read is not the file's");
    } else {
        expect(!reason.empty(), "a shader file refused without a reason");
    }
}

// The tools' --shader on top of it, which also refuses what is not text: the same text, or a
// message.
void check_tool_option(const std::string& path, const std::string& contents) {
    std::string text;
    std::string error;
    if (read_shader_source(path, text, error)) {
        expect(text == std::string(contents.c_str()), "--shader text is not the file's");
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
    check_reader(path, contents);
    check_tool_option(path, contents);
    return 0;
}
