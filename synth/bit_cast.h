// Reinterprets the bits of a value as another type of the same size, as std::bit_cast does.
// Some standard libraries the synth is built with (Emscripten's older libc++) lack std::bit_cast,
// while every compiler in use has the builtin behind it.
#pragma once

template <typename To, typename From> constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of the same size");
    return __builtin_bit_cast(To, from);
}
