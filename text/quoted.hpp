#pragma once
// The quoted notation of texts in console lines and error messages, and the
// bracketed list notation of the writer's confirmation line.
//
//   quoted("buy,1")            -> 'buy,1'
//   quoted("it's")             -> "it's"
//   list_notation({"a", "b"})  -> ['a', 'b']

#include <string>
#include <string_view>
#include <vector>

namespace text {

std::string quoted(std::string_view utf8);
std::string list_notation(const std::vector<std::string>& items);

} // namespace text
