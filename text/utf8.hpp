#pragma once
// UTF-8 text, one code point at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0; // bytes taken from the text (1 for an invalid byte)
    bool valid = false;     // false: the byte at that place starts no valid sequence
};

// The code point that starts at byte `at` of `s` (at < s.size()). Invalid
// or incomplete sequences, overlong forms, surrogates and values above
// U+10FFFF give valid = false and length 1, so a walk over any bytes ends.
CodePoint decode_at(std::string_view s, std::size_t at) noexcept;

// `bytes` as text, checked strictly: throws bridge::DecodeError naming the
// first bad byte and its position, with `what` saying where the bytes came
// from. Nothing is replaced.
std::string decode_utf8_strict(std::string_view bytes, std::string_view what);

// The UTF-8 bytes of one code point.
std::string encode(char32_t code_point);

} // namespace text
