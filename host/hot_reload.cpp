/*
 * Rebuilds the shader program when its file's modification time moves forward, checked once per
 * frame; file_mtime reports any stat failure on the console and answers 0.
 */
#include "host/host_state.h"
#include "host/platform/sys.h"
#include "host/shader_programs.h"

#include <cstdio>
#include <cstring>

std::int64_t file_mtime(const char* path) {
    std::int64_t mtime = 0;
    const int error = sys_file_mtime(path, mtime);
    if (error == 0) {
        return mtime;
    }
    std::fprintf(stderr, "Problem getting information: %s\n", std::strerror(error));
    if (error == kErrorNoEntry) {
        std::printf("File %s not found.\n", path);
    } else if (error == kErrorInvalidArg) {
        std::printf("Invalid parameter to _stat.\n");
    } else {
        std::printf("Unexpected error in _stat.\n");
    }
    return 0;
}

void hotreload_poll(const char* path) {
    const std::int64_t t = file_mtime(path);
    // The first reading becomes the baseline, so start-up triggers no rebuild; a failed reading
    // leaves it 0 for a later poll to fill.
    if (host.hot_reload.last_mtime == 0) {
        host.hot_reload.last_mtime = t;
    }
    // Compared unsigned, so a failed reading of 0 never counts as newer.
    if (static_cast<std::uint64_t>(t) > static_cast<std::uint64_t>(host.hot_reload.last_mtime)) {
        std::printf("hotreload updated\n");
        // Recorded before the rebuild, so a failed build is not retried until the next save.
        host.hot_reload.last_mtime = t;
        host.hot_reload.last_build_ok = build_program(path);
    }
}
