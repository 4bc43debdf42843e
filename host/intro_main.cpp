#include "host/intro_main.h"

#include "host/console.h"
#include "host/diagnostics.h"
#include "host/embedded_shader.h"
#include "host/frame_inputs.h"
#include "host/frame_passes.h"
#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "host/gl_procs.h"
#include "host/shader_programs.h"
#include "host/sound.h"
#include "host/window_context.h"

#include <cstdio>

bool intro_startup() {
    if (console_alloc(kConsoleLines)) {
        // One line through each way the program writes, so a glance at the console shows that
        // printf, standard output and standard error all reach it before anything else runs.
        std::printf("Test output\n");
        std::fprintf(stdout, "Test output to stdout\n");
        std::fprintf(stderr, "Test output to stderr\n");
    }
    if (!dbg_init(pixel_format)) {
        return false;
    }
    // Never call through an empty entry: without OpenGL 4.3 the piece cannot run at all.
    if (const char* missing = first_missing_entry_point()) {
        std::fprintf(stderr,
                     "ERROR: the OpenGL driver lacks %s; the intro needs OpenGL 4.3. "
                     "Update the graphics driver or run it on a machine that has it.\n",
                     missing);
        dbg_deinit();
        return false;
    }
    init_sound();
    const FragmentProgram program = create_checked_program(
        gl_lookup<PfnGlCreateShaderProgramv>("glCreateShaderProgramv"), embedded_shader, nullptr);
    // Made current whatever the link gave: the GL refuses an unlinked program and the passes
    // then draw without one, while a later hot reload can still install a working program.
    gl_lookup<PfnGlUseProgram>("glUseProgram")(program.name);
    return true;
}

bool intro_frame() {
    hotreload_poll(kHotReloadPath);
    std::int32_t cursor_x = 0;
    std::int32_t cursor_y = 0;
    sys_cursor_position(cursor_x, cursor_y);
    const MouseValues mouse = mouse_values(cursor_x, cursor_y, sys_key_down_or_pressed(kVkRButton));
    if (auto uniform3f = gl_lookup<PfnGlUniform3f>("glUniform3f")) {
        uniform3f(kUniformMouse, mouse.x, mouse.y, mouse.button);
    }
    const std::int32_t play_position = read_play_position();
    draw_frame_passes(play_position);
    frame_stats(time_from_position(play_position));
    return !sys_key_down_or_pressed(kVkEscape);
}

void intro_shutdown() {
    dbg_deinit();
    console_detach();
    sys_restore_display_mode();
    sys_show_cursor(true);
}

int intro_main() {
    if (!intro_startup()) {
        return 1;
    }
    while (intro_frame()) {
    }
    intro_shutdown();
    return 0;
}
