#include "scan/trade_filter.hpp"

#include "text/white_space.hpp"

#include <algorithm>

namespace scan {

const std::vector<std::string_view> valid_trades = {
    "long", "short", "closelongshort", "buy", "sell", "closebuy", "closesell",
};

namespace {

bool is_action_word(std::string_view field)
{
    return std::find(valid_trades.begin(), valid_trades.end(), field) != valid_trades.end();
}

// A line feed byte and a comma byte are always the characters U+000A and
// U+002C in UTF-8 (no multi-byte sequence holds a byte below 0x80), and the
// action words are ASCII, so the line can be cut and its first field
// compared byte for byte. Stray bytes that are not UTF-8 can only fail.
bool is_trade_line(std::string_view line)
{
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos)
        return false;
    return is_action_word(line.substr(0, comma)) && is_number(line.substr(comma + 1));
}

} // namespace

std::vector<std::string> extract_valid_trades(std::string_view text)
{
    std::vector<std::string> valid_entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view entry = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (is_trade_line(entry))
            valid_entries.emplace_back(text::trim(entry));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return valid_entries;
}

} // namespace scan
