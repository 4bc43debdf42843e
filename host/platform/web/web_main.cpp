// The program's entry in the browser. Start-up runs when the module has loaded; the page then
// draws frames from its animation callback, one web_frame call each, since a browser page must
// never block in a loop of its own. The page's editor builds its text through the host's own
// program build, with its checks and messages.
#include "host/embedded_shader.h"
#include "host/host_state.h"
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

// A frame number from the page, rounded to the nearest frame (halves away from zero) and
// bounded to [0, kSongFrames]; not a number is 0.
std::int64_t page_frame(double frame) {
    return std::isnan(frame) ? 0 : std::llround(std::clamp(frame, 0.0, double{kSongFrames}));
}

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

// The timeline's seek: restarts playback at that sample frame of the song (page_frame; the end
// is the last frame), as the arrow keys restart it, but without their "last offset" line. With
// a loop on, a frame past the loop's end is taken where the loop wraps it to; a frame before it
// plays on into it. Paused, it only moves the held frame.
EMSCRIPTEN_KEEPALIVE void web_seek_frame(double frame) {
    restart_playback(page_frame(frame));
}

// Pause holds the clock at the frame heard and stops the sound; frames go on drawing that
// moment. Resume plays on from the held frame. Each does nothing when already so.
EMSCRIPTEN_KEEPALIVE void web_pause() {
    pause_playback();
}
EMSCRIPTEN_KEEPALIVE void web_resume() {
    resume_playback();
}
// 1 while paused, else 0.
EMSCRIPTEN_KEEPALIVE int web_paused() {
    return playback_paused() ? 1 : 0;
}

// Loops playback over frames [first_frame, first_frame + frame_count) (both page_frame), cut
// to the song, at least one frame. A frame heard outside the passage restarts playback at its
// first frame; one inside plays on. A count below one frame (or not a number) ends the loop,
// as web_clear_loop does: playback runs on from the frame heard to the song's end.
EMSCRIPTEN_KEEPALIVE void web_set_loop(double first_frame, double frame_count) {
    set_playback_loop(page_frame(first_frame), page_frame(frame_count));
}
EMSCRIPTEN_KEEPALIVE void web_clear_loop() {
    set_playback_loop(0, 0);
}
// The loop in force, as the host cut it: its first frame and its length (0: no loop).
EMSCRIPTEN_KEEPALIVE int web_loop_first() {
    return host.playback.loop.first;
}
EMSCRIPTEN_KEEPALIVE int web_loop_frames() {
    return host.playback.loop.frames;
}

// The frame heard now, in sample frames since the song's start, as the next frame's clock
// would read it (held while paused, wrapped by a loop): for the timeline's playhead. It asks
// the device again but keeps nothing and restarts nothing, so the frame's own reading is
// unchanged; the page's position() only reads the audio context's time.
EMSCRIPTEN_KEEPALIVE int web_play_position() {
    return peek_play_position();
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
