// The song sequencer: note events once per row, the patch machine once per frame.
#pragma once

#include "synth/patch_vm.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"

#include <atomic>
#include <cstdint>

// Applies the note events of one row (0..639) to voices 0..2.
void update_voices(SynthState& state, const Song& song, std::uint32_t row);

// Where a render stands: song_sample counts the frames completed; the signal stack lives on
// across frames like the state. The patch is decoded at the first frame, for the state and song
// rendered; a patch that check_patch refuses renders silence. About 250 KB with the decoded
// patch: keep a cursor in static memory or on a large stack.
struct RenderCursor {
    std::uint32_t song_sample = 0;
    SignalStack stack{};
    DecodedPatch patch;
};

// Renders the cursor's frame into destination (frame 0 of the song), applying the row's note
// events first when the frame starts a row.
void render_frame(SynthState& state, RenderCursor& cursor, const Song& song, float* destination);

// Renders `rows` whole rows from the cursor's row on into destination (frame 0 of the song), and
// after each frame publishes the count of finished frames with a release store when asked to.
void render_rows(SynthState& state, RenderCursor& cursor, const Song& song, float* destination,
                 std::uint32_t rows, std::atomic<std::uint32_t>* published);
