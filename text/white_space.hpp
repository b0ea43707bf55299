#pragma once
// White space and trimming, as the scan's blank test and the trade-line
// filter use them: the 29 code points U+0009..U+000D, U+001C..U+001F,
// U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000. The zero-width space U+200B and the byte-order mark
// U+FEFF are not white space.

#include <string_view>

namespace text {

bool is_white_space(char32_t cp) noexcept;

// `s` without the white space at its two ends; inside, nothing changes.
// Bytes that are not valid UTF-8 count as other characters.
std::string_view trim(std::string_view s) noexcept;

} // namespace text
