#pragma once
// The command file, 1_commands.txt: the bridge's only connection to the
// trading terminal's Expert Advisor.

#include <string>
#include <vector>

namespace scan {

// The full path of the command file; empty until the user chooses a
// folder. Only the folder choice writes it.
extern std::string file_path;

// The name of the command file inside the chosen folder.
inline constexpr const char* command_file_name = "1_commands.txt";

inline constexpr const char* no_command_line =
    "EA không đọc được lệnh, nếu quá nhiều lần không đọc được hãy chuyển khung đọc tín hiệu đến vị trí thích hợp hơn.";

// The bytes of the command file for these lines: each line in the
// text-file character set followed by CR LF. Throws bridge::EncodeError for
// a character the set lacks; `good` then holds the bytes of the lines
// before it.
std::string encode_command_lines(const std::vector<std::string>& lines, std::string& good);

// Rewrites the command file with `valid_entries` and prints the
// confirmation line; with no folder chosen or no line kept, prints the
// no-command line and leaves the file alone. Errors pass on, and then no
// line is printed.
void save_to_file(const std::vector<std::string>& valid_entries);

} // namespace scan
