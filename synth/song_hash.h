// The song's fingerprint: 64-bit FNV-1a over its bytes, shown as 16 hex digits wherever two
// builds of the song are compared (the native tests, the Windows build, the browser's worker).
#pragma once

#include <cstddef>
#include <cstdint>

inline std::uint64_t fnv1a64(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    return hash;
}
