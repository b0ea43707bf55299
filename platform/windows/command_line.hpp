#pragma once
// A Windows command line from separate arguments.

#include <string>
#include <vector>

namespace platform::windows {

// The arguments joined by blanks with the quoting that the C runtime (and
// CommandLineToArgvW) undoes: an argument that is empty or holds a blank
// or a tab goes in double quotes; a double quote inside is written \";
// backslashes are doubled only where they come before a double quote.
//
//   {"C:\Program Files\x.exe", "a b", "c"} -> "C:\Program Files\x.exe" "a b" c
std::string join_command_line(const std::vector<std::string>& arguments);

} // namespace platform::windows
