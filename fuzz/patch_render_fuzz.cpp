// check_patch, then two rows of every patch it accepts, through run_vm and through the plain walk
// that decodes the streams at every frame (tests/synth/patch_walk.h). Under AddressSanitizer and
// UndefinedBehaviorSanitizer this shows the check is complete: a patch it lets through never
// reads or writes outside the song's streams, the signal stack or the synthesizer's state, and
// breaks nothing that decoding the patch once assumes (a difference from the walk aborts).
//
// Input: [voice count] [command count, 2 bytes LE] [commands] [delay-table entries, 1 byte]
// [entries, 2 bytes LE each] [value stream: the rest]. Each stream lives in a buffer of exactly
// its size, so that a read past its end is caught.
#include "synth/patch_check.h"
#include "synth/sequencer.h"
#include "synth/song/song.h"
#include "synth/sound_buffer.h"
#include "tests/synth/patch_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;

    std::size_t take(std::size_t wanted) {
        const std::size_t n = wanted < size ? wanted : size;
        data += n;
        size -= n;
        return n;
    }
    std::uint8_t byte() {
        const std::uint8_t b = size > 0 ? *data : 0;
        take(1);
        return b;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const int voice_count = in.byte() % 40; // a few past the 32 voices the state holds
    const std::size_t command_count = in.byte() | (std::size_t{in.byte()} << 8);
    const std::uint8_t* command_bytes = in.data;
    const std::vector<std::uint8_t> commands(command_bytes, command_bytes + in.take(command_count));
    const std::size_t delay_count = in.byte();
    std::vector<std::uint16_t> delay_times;
    for (std::size_t i = 0; i < delay_count && in.size >= 2; ++i) {
        delay_times.push_back(static_cast<std::uint16_t>(in.byte() | (in.byte() << 8)));
    }
    const std::vector<std::uint8_t> values(in.data, in.data + in.size);

    const Song song{commands, values, the_song.patterns, the_song.tracks, delay_times, voice_count};
    if (check_patch(song)) {
        return 0;
    }
    // On the heap, each exactly its own size, so that an access past the end is caught.
    constexpr std::uint32_t kRows = 2;
    auto state = std::make_unique<SynthState>();
    auto cursor = std::make_unique<RenderCursor>();
    std::vector<float> destination(2 * std::size_t{kRows * kRowFrames});
    render_rows(*state, *cursor, song, destination.data(), kRows, nullptr);

    auto walk_state = std::make_unique<SynthState>();
    SignalStack walk_stack{};
    std::vector<float> walked(destination.size());
    for (std::uint32_t n = 0; n < kRows * kRowFrames; ++n) {
        walk_frame(song, *walk_state, walk_stack, n, walked.data());
    }
    if (std::memcmp(destination.data(), walked.data(), destination.size() * sizeof(float)) != 0 ||
        std::memcmp(state.get(), walk_state.get(), sizeof(SynthState)) != 0 ||
        cursor->stack.depth != walk_stack.depth) {
        std::abort(); // run_vm and the plain walk disagree on a patch check_patch accepts
    }
    return 0;
}
