/*
 * Renders the song into SoundBuffer on demand and hands out the samples from the song's first
 * frame up to a requested end. One static SongRender, guarded by render_mutex, carries the synth
 * state and cursor from call to call, so each call renders only the whole rows it still lacks. The
 * patch is checked on the first call, and that result is reused by every later call.
 */
#include "tools/intro-render/song_samples.h"

#include "synth/patch_check.h"
#include "synth/sequencer.h"
#include "synth/sound_buffer.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

struct SongRender {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>();
    RenderCursor cursor;
    std::uint32_t rows_done = 0;
};

std::mutex render_mutex;

} // namespace

bool song_through(std::uint32_t end_frame, std::span<const float>& samples, std::string& error) {
    if (end_frame > kSongFrames) {
        error = "the song has only " + std::to_string(kSongFrames) + " frames";
        return false;
    }
    std::lock_guard lock(render_mutex);
    static std::optional<std::string> patch_fault = check_patch(the_song);
    if (patch_fault) {
        error = "the song's patch is malformed: " + *patch_fault;
        return false;
    }
    static SongRender render;
    // Rounds up to whole rows: an end of kRowFrames + 1 frames needs 2 rows, and an end of 0 needs
    // none.
    const std::uint32_t rows = (end_frame + kRowFrames - 1) / kRowFrames;
    if (rows > render.rows_done) {
        render_rows(*render.state, render.cursor, the_song, SoundBuffer, rows - render.rows_done,
                    nullptr);
        render.rows_done = rows;
    }
    // Two floats per frame, interleaved stereo; the rendered rows may run past end_frame, but the
    // span stops at it.
    samples = std::span<const float>(SoundBuffer, std::size_t{2} * end_frame);
    return true;
}
