// The song sequencer: note events once per row, the patch machine once per frame.
#pragma once

#include "synth/patch_plan.h"
#include "synth/patch_vm.h"
#include "synth/song/song.h"
#include "synth/synth_state.h"

#include <atomic>
#include <cstdint>

// Applies the note events of one row (0..639) to voices 0..2.
void update_voices(SynthState& state, const Song& song, std::uint32_t row);

// Which patch machine computes the frames: the plan decoded once (the default), or run_vm,
// which decodes the streams at every frame. Both give the same bits.
enum class PatchMachine { kPlan, kPlain };

// Where a render stands: song_sample counts the frames completed; the signal stack lives on
// across frames like the state. The plan is built at the first frame, for the state and song
// rendered; a patch that check_patch refuses runs on run_vm. About 250 KB with the plan: keep a
// cursor in static memory or on a large stack.
struct RenderCursor {
    std::uint32_t song_sample = 0;
    SignalStack stack{};
    PatchMachine machine = PatchMachine::kPlan;
    PatchPlan plan;
};

// Renders the cursor's frame into destination (frame 0 of the song), applying the row's note
// events first when the frame starts a row.
void render_frame(SynthState& state, RenderCursor& cursor, const Song& song, float* destination);

// Renders `rows` whole rows from the cursor's row on into destination (frame 0 of the song), and
// after each frame publishes the count of finished frames with a release store when asked to.
void render_rows(SynthState& state, RenderCursor& cursor, const Song& song, float* destination,
                 std::uint32_t rows, std::atomic<std::uint32_t>* published);
