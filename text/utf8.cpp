/*
 * Decodes, checks and encodes UTF-8. decode_at holds all the validity rules and reports a bad
 * sequence through its result instead of throwing; decode_utf8_strict steps through a text with it
 * and turns the first bad result into an exception. encode goes the other way, from a code point
 * to its bytes.
 */
#include "text/utf8.hpp"

#include "core/error.hpp"

#include <cstdio>

namespace text {

CodePoint decode_at(std::string_view s, std::size_t at) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    // Shared by every failure below: the lead byte's own value and length 1, so the caller resumes
    // at the next byte.
    const CodePoint invalid{lead, 1, false};
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 are left out because they could only start overlong forms of ASCII. `minimum` is
    // the smallest value that needs this length.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return invalid;
    }
    // Must come before the loop, which reads up to `length` - 1 bytes past the lead.
    if (at + length > s.size())
        return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return invalid;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
        // U+00E9.
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 has the right shape but decodes to 0,
    // below 0x800, and F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return invalid;
    return {value, length, true};
}

std::string decode_utf8_strict(std::string_view bytes, std::string_view what)
{
    for (std::size_t at = 0; at < bytes.size();) {
        CodePoint cp = decode_at(bytes, at);
        if (!cp.valid) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "byte 0x%02x in position %zu is not valid UTF-8",
                          static_cast<unsigned>(static_cast<unsigned char>(bytes[at])), at);
            throw bridge::DecodeError("cannot decode " + std::string(what) + ": " + detail);
        }
        at += cp.length;
    }
    return std::string(bytes);
}

// The caller must pass a valid code point; surrogates and values above U+10FFFF are not checked
// here.
std::string encode(char32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace text
