/*
 * Writes a 32-bit float WAV: a header of kWavHeaderBytes built byte by byte in little-endian
 * order, then the samples copied as they lie in memory, then zeroed frames. The header's sizes and
 * frame count include the trailing silence, so a reader sees frames + trailing_silence frames.
 */
#include "tools/intro-render/wav_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr std::uint16_t kFormatIeeeFloat = 3;

// Appends into a fixed array; the chunks written fill it exactly: RIFF 12 bytes, fmt 8 + 18 = 26,
// fact 12, data header 8, 58 in all.
struct HeaderWriter {
    unsigned char bytes[kWavHeaderBytes];
    std::size_t size = 0;

    void tag(const char* four) {
        std::memcpy(bytes + size, four, 4);
        size += 4;
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[size++] = static_cast<unsigned char>(v >> (8 * i));
        }
    }
    void u16(std::uint16_t v) {
        bytes[size++] = static_cast<unsigned char>(v);
        bytes[size++] = static_cast<unsigned char>(v >> 8);
    }
};

} // namespace

bool write_float_wav(std::FILE* out, const float* interleaved, std::uint32_t frames,
                     std::uint16_t channels, std::uint32_t sample_rate,
                     std::uint32_t trailing_silence) {
    const std::uint32_t block_align = 4u * channels;
    const std::uint32_t data_bytes = (frames + trailing_silence) * block_align;
    HeaderWriter h;
    h.tag("RIFF");
    // The RIFF size leaves out the 8 bytes of its own tag and this field.
    h.u32(kWavHeaderBytes - 8 + data_bytes);
    h.tag("WAVE");
    h.tag("fmt ");
    // 18 rather than 16, because the fmt chunk ends with the zero extension size written below.
    h.u32(18);
    h.u16(kFormatIeeeFloat);
    h.u16(channels);
    h.u32(sample_rate);
    // Bytes per second, e.g. stereo at 48000 Hz: block_align 8 gives 384000.
    h.u32(sample_rate * block_align);
    h.u16(static_cast<std::uint16_t>(block_align));
    h.u16(32);
    h.u16(0);      // no extension
    h.tag("fact"); // required for formats other than integer PCM
    h.u32(4);
    h.u32(frames + trailing_silence);
    h.tag("data");
    h.u32(data_bytes);
    if (std::fwrite(h.bytes, 1, h.size, out) != h.size) {
        return false;
    }
    static_assert(std::endian::native == std::endian::little, "samples are written as they lie");
    const std::size_t samples = std::size_t{frames} * channels;
    if (std::fwrite(interleaved, sizeof(float), samples, out) != samples) {
        return false;
    }
    const float silence[64] = {};
    // Zeros are written from a 64-sample buffer, so silence of any length needs no larger buffer;
    // 100 stereo frames are 200 samples, written as 64, 64, 64 and 8.
    for (std::size_t left = std::size_t{trailing_silence} * channels; left > 0;) {
        const std::size_t now = std::min<std::size_t>(left, std::size(silence));
        if (std::fwrite(silence, sizeof(float), now, out) != now) {
            return false;
        }
        left -= now;
    }
    return true;
}
