#include "tests/host/host_test_support.h"

#include "host/diagnostics.h"
#include "host/gl_procs.h"
#include "host/shader_programs.h"
#include "host/sound.h"
#include "host/window_context.h"
#include "synth/sound_buffer.h"

#include <cctype>
#include <sstream>

void reset_host() {
    fake::reset();
    program_window = WindowContext{};
    gl_procs = initial_gl_proc_table();
    hot_reload = HotReloadState{};
    frame_stats_state = FrameStats{};
    seek_offset = 0;
    device_position = 0;
    wave_header = WaveHeader{SoundBuffer, kSongBytes};
}

void create_window_and_table() {
    program_window = WindowContext(pixel_format);
    gl_load_procs(gl_procs);
    fake::state().calls.clear();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string test_name(const char* what) {
    std::string name;
    bool upper = true;
    for (const char* c = what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
