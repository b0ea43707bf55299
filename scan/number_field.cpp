// The number test of the trade-line filter: whether a field reads as a
// decimal floating-point number.
//
// The grammar is checked by hand, code point by code point, rather than by
// strtod or a stream: those follow the C library's locale (its decimal
// point, its digits), accept hexadecimal forms and "nan(...)", and know
// neither the digits of other scripts nor underscores. The value is never
// computed, so no length of digits and no size of exponent is too much.

#include "scan/trade_filter.hpp"

#include "text/utf8.hpp"
#include "text/white_space.hpp"

#include <string>
#include <utf8proc.h>

namespace scan {

namespace {

// Stands for a byte that starts no valid UTF-8 sequence: no digit, no
// white space and no character of the grammar, so it fails wherever it is.
constexpr char32_t not_a_character = 0xFFFFFFFF;

// Any decimal digit of Unicode (general category Nd), with the category
// taken from utf8proc so that no locale changes the answer.
bool is_digit(char32_t cp)
{
    return cp <= 0x10FFFF
        && utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ND;
}

// The white space that may surround the number: that of the trim, less
// the information separators U+001C..U+001F, which fail the test.
bool is_number_space(char32_t cp)
{
    return text::is_white_space(cp) && !(cp >= 0x1C && cp <= 0x1F);
}

bool is_sign(char32_t cp)
{
    return cp == '+' || cp == '-';
}

std::u32string code_points(std::string_view field)
{
    std::u32string out;
    out.reserve(field.size());
    for (std::size_t at = 0; at < field.size();) {
        text::CodePoint cp = text::decode_at(field, at);
        out += cp.valid ? cp.value : not_a_character;
        at += cp.length;
    }
    return out;
}

// Leaves the underscores out; false when one of them does not stand right
// between two digits (the rule holds in the exponent too).
bool drop_underscores(std::u32string& field)
{
    std::u32string kept;
    kept.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '_') {
            kept += field[i];
            continue;
        }
        if (i == 0 || i + 1 == field.size() || !is_digit(field[i - 1]) || !is_digit(field[i + 1]))
            return false;
    }
    field = std::move(kept);
    return true;
}

std::u32string_view without_surrounding_space(std::u32string_view s)
{
    while (!s.empty() && is_number_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_number_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// `s` equal to the lower-case ASCII `word` in any mix of ASCII letter case.
// Only A..Z fold: no other letter (a Kelvin sign, a dotted capital I)
// stands for one of the word's letters.
bool equals_ignoring_case(std::u32string_view s, std::string_view word)
{
    if (s.size() != word.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != static_cast<char32_t>(word[i]))
            return false;
    }
    return true;
}

bool is_word_form(std::u32string_view s)
{
    return equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity")
        || equals_ignoring_case(s, "nan");
}

// Digits with at most one point among them and at least one digit in all,
// then optionally e or E, an optional sign and one or more digits.
bool is_decimal_form(std::u32string_view s)
{
    std::size_t at = 0;
    std::size_t digits = 0;
    const auto skip_digits = [&] {
        std::size_t begin = at;
        while (at < s.size() && is_digit(s[at]))
            ++at;
        return at - begin;
    };
    digits += skip_digits();
    if (at < s.size() && s[at] == '.') {
        ++at;
        digits += skip_digits();
    }
    if (digits == 0)
        return false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        if (at < s.size() && is_sign(s[at]))
            ++at;
        if (skip_digits() == 0)
            return false;
    }
    return at == s.size();
}

} // namespace

bool is_number(std::string_view field)
{
    std::u32string characters = code_points(field);
    if (!drop_underscores(characters))
        return false;
    std::u32string_view number = without_surrounding_space(characters);
    if (number.empty())
        return false;
    if (is_sign(number.front()))
        number.remove_prefix(1);
    return is_word_form(number) || is_decimal_form(number);
}

} // namespace scan
