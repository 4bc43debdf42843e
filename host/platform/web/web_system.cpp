// Console, files and process end in the browser.
//
// The standard streams reach the page's console panel through the module's terminal devices, so
// a console always exists and the console operations succeed without doing anything else. Files are
// the module's in-memory file system, where the page keeps "../shader.glsl" (fetched from the
// server, its modification time taken from the response) and the editor's text. Ending the
// "process" stops the frames and the sound and tells the page, which offers to start again.
#include "host/platform/posix/posix_file_status.h"
#include "host/platform/sys.h"

#include <cstdio>
#include <emscripten/emscripten.h>

namespace {

// clang-format off
EM_JS(void, page_exit, (int code), { Module.introPage.exitProcess(code); });
// clang-format on

} // namespace

bool sys_console_create() {
    return true;
}

bool sys_console_attach_parent() {
    return true;
}

bool sys_console_release() {
    return true;
}

bool sys_console_lines(std::int16_t&) {
    return false;
}

void sys_console_set_lines(std::int16_t) {}

bool sys_std_handle_present(StdStream) {
    return true;
}

// The module's terminal devices are the page: /dev/tty carries standard output to the console
// panel, /dev/tty1 standard error (marked as errors there).
bool sys_std_reopen(StdStream stream, StdTarget target) {
    const char* device = target == StdTarget::null_device ? "/dev/null"
                         : stream == StdStream::error     ? "/dev/tty1"
                                                          : "/dev/tty";
    const char* mode = stream == StdStream::input ? "r" : "w";
    return std::freopen(device, mode, std_stream_file(stream)) != nullptr;
}

int sys_file_mtime(const char* path, std::int64_t& mtime) {
    return posix_file_mtime(path, mtime);
}

void sys_exit_process(int code) {
    std::fflush(nullptr);
    page_exit(code);
    // The page has stopped the frames and the sound; nothing of the program may run on.
    emscripten_force_exit(code);
    __builtin_unreachable();
}
