// Fuzz target for the trade-line filter: any bytes in, no crash, and every
// line that comes out is a trade line taken from the input.
//
// Besides the invariants, the number test is checked against a second,
// independent reading of its grammar (a regular expression) on fields
// made only of ASCII characters, where the two must agree.

#include "scan/trade_filter.hpp"
#include "text/utf8.hpp"
#include "text/white_space.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view line)
{
    std::fprintf(stderr, "trade filter invariant broken: %s\n  line: '%.*s'\n", what,
                 static_cast<int>(line.size()), line.data());
    std::abort();
}

void check(bool holds, const char* what, std::string_view line)
{
    if (!holds)
        fail(what, line);
}

bool is_valid_utf8(std::string_view s)
{
    for (std::size_t at = 0; at < s.size();) {
        text::CodePoint cp = text::decode_at(s, at);
        if (!cp.valid)
            return false;
        at += cp.length;
    }
    return true;
}

bool ends_in_white_space(std::string_view s)
{
    char32_t last = 0;
    bool any = false;
    for (std::size_t at = 0; at < s.size();) {
        text::CodePoint cp = text::decode_at(s, at);
        last = cp.valid ? cp.value : 0xFFFFFFFF;
        any = true;
        at += cp.length;
    }
    return any && text::is_white_space(last);
}

bool starts_with_action_word_and_comma(std::string_view line)
{
    return std::any_of(scan::valid_trades.begin(), scan::valid_trades.end(), [&](std::string_view word) {
        return line.size() > word.size() && line.substr(0, word.size()) == word && line[word.size()] == ',';
    });
}

// The number grammar for ASCII fields, written a second way. Underscores
// between two digits are left out first; the regular expression then
// takes the ASCII white space of the number (tab to carriage return, space)
// at the ends, a sign, and the decimal or the word form.
bool reference_is_number(std::string_view field)
{
    static const std::regex number(
        "[\\t\\n\\v\\f\\r ]*[+-]?"
        "(([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?|inf|infinity|nan)"
        "[\\t\\n\\v\\f\\r ]*",
        std::regex::ECMAScript | std::regex::icase);
    const auto is_ascii_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string kept;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '_') {
            kept += field[i];
            continue;
        }
        if (i == 0 || i + 1 == field.size() || !is_ascii_digit(field[i - 1]) || !is_ascii_digit(field[i + 1]))
            return false;
    }
    return std::regex_match(kept, number);
}

void compare_number_test(std::string_view field)
{
    // std::regex recurses per character; keep its input short.
    if (field.size() > 64)
        return;
    if (!std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    if (scan::is_number(field) != reference_is_number(field))
        fail(scan::is_number(field) ? "number test accepts what the grammar rejects"
                                    : "number test rejects what the grammar accepts",
             field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = scan::extract_valid_trades(text);

    check(lines.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
          "more trade lines than lines", text);
    std::size_t search_from = 0;
    for (const std::string& line : lines) {
        check(starts_with_action_word_and_comma(line), "does not start with an action word and a comma", line);
        check(std::count(line.begin(), line.end(), ',') == 1, "not exactly one comma", line);
        check(line.find('\n') == std::string::npos, "holds a line feed", line);
        check(!ends_in_white_space(line), "ends in white space", line);
        check(is_valid_utf8(line), "is not valid UTF-8", line);
        check(scan::is_number(std::string_view(line).substr(line.find(',') + 1)), "field is not a number", line);
        // In the input, in order.
        const std::size_t at = text.find(line, search_from);
        check(at != std::string_view::npos, "is not a substring of the input, in order", line);
        search_from = at + line.size();
        // A trade line passes the filter again, unchanged.
        const std::vector<std::string> again = scan::extract_valid_trades(line);
        check(again.size() == 1 && again.front() == line, "does not pass the filter again unchanged", line);
    }

    // Every line's number field, and the whole input as one field.
    compare_number_test(text);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view entry = text.substr(start, end - start);
        if (std::size_t comma = entry.find(','); comma != std::string_view::npos)
            compare_number_test(entry.substr(comma + 1));
        start = end + 1;
    }
    return 0;
}
