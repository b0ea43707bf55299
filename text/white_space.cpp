#include "text/white_space.hpp"

#include "text/utf8.hpp"

namespace text {

bool is_white_space(char32_t cp) noexcept
{
    return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20) || cp == 0x85 || cp == 0xA0
        || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029
        || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim(std::string_view s) noexcept
{
    // From the front: skip white space code points.
    std::size_t begin = 0;
    while (begin < s.size()) {
        CodePoint cp = decode_at(s, begin);
        if (!cp.valid || !is_white_space(cp.value))
            break;
        begin += cp.length;
    }
    // From the back: walk forward once more, remembering where the last
    // character that is not white space ends. Walking backwards through
    // UTF-8 would need the same validity rules twice.
    std::size_t end = begin;
    for (std::size_t at = begin; at < s.size();) {
        CodePoint cp = decode_at(s, at);
        at += cp.length;
        if (!cp.valid || !is_white_space(cp.value))
            end = at;
    }
    return s.substr(begin, end - begin);
}

} // namespace text
