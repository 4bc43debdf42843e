// The program's entry in the browser. Start-up runs when the module has loaded; the page then
// draws frames from its animation callback, one web_frame call each, since a browser page must
// never block in a loop of its own. The page's editor builds its text through the host's own
// program build, with its checks and messages.
#include "host/embedded_shader.h"
#include "host/intro_main.h"
#include "host/platform/sys.h"
#include "host/shader_programs.h"
#include "host/sound.h"
#include "synth/song_time.h"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>

namespace {

constexpr const char* kEditorPath = "editor.glsl";

// clang-format off
EM_JS(void, page_started, (int ok), { Module.introPage.started(ok !== 0); });
// clang-format on

} // namespace

extern "C" {

// One frame. Once Escape is down after it, the shutdown follows and the piece ends: the page
// stops the frames and the sound, and this call does not return.
EMSCRIPTEN_KEEPALIVE int web_frame() {
    if (!intro_frame()) {
        intro_shutdown();
        sys_exit_process(0);
    }
    return 1;
}

// Restarts playback at a moment of the song, as a link's #t=SECONDS asks, before the first
// frame. Seconds outside the song (or not a number) start at its first or last frame.
EMSCRIPTEN_KEEPALIVE void web_start_at(double seconds) {
    // Bounded first, so that the conversion only ever sees a time inside the song.
    const double bounded = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kSongSeconds);
    restart_playback(frame_at_seconds(bounded));
}

// The text of the program built into the page, for the editor.
EMSCRIPTEN_KEEPALIVE const char* web_embedded_shader() {
    return embedded_shader;
}

// Builds the editor's text, which the page has written to kEditorPath, and makes it current
// when every check passes.
EMSCRIPTEN_KEEPALIVE int web_build_text() {
    return build_program(kEditorPath) ? 1 : 0;
}
}

int main() {
    const bool ok = intro_startup();
    page_started(ok ? 1 : 0);
    return ok ? 0 : 1;
}
