// The readers of a shader file (the program's hot reload and the tools' --shader) over any
// contents: each either refuses the file with a message or returns exactly its text.
//
// The contents go into an in-memory file reached through /proc/self/fd, so that every input is a
// real, regular file without touching the disk.
#include "host/shader_programs.h"
#include "picture_options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The program's reader: the text ends at the first zero byte, as it would for the GL.
void check_program_reader(const std::string& path, const std::string& contents) {
    std::string text = "left over";
    if (load_text_file(path.c_str(), text) == 0) {
        expect(text == std::string(contents.c_str()), "hot reload text is not the file's");
    }
}

// The tools' reader: an accepted file comes back whole; a refusal says why.
void check_tool_reader(const std::string& path, const std::string& contents) {
    std::string text;
    std::string error;
    if (read_shader_file(path, text, error)) {
        expect(text == contents, "--shader text is not the file's");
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
    check_program_reader(path, contents);
    check_tool_reader(path, contents);
    return 0;
}
