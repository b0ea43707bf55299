#pragma once
// The trade-line filter: which lines of the recognised text reach the
// trading terminal.

#include <string>
#include <string_view>
#include <vector>

namespace scan {

// The seven action words, compared exactly and case-sensitively.
extern const std::vector<std::string_view> valid_trades;

// The lines of `text` (cut at U+000A only) that hold exactly one comma,
// whose first field is an action word and whose second field reads as a
// decimal floating-point number; each trimmed, otherwise unchanged, in their
// order. Never fails on what the text holds.
std::vector<std::string> extract_valid_trades(std::string_view text);

// Whether `field` reads as a decimal floating-point number (surrounding
// white space, a sign, an exponent, underscores between digits, inf,
// infinity and nan accepted). The value is never computed.
bool is_number(std::string_view field);

} // namespace scan
