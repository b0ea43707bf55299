#pragma once
// The command file, 1_commands.txt: the bridge's only connection to the
// trading terminal's Expert Advisor.
//
// Its format is the contract with the Expert Advisor: one trade line per
// line, in the text-file character set, each followed by CR LF (the last
// one too), nothing else. For buy,0.01 and sell,2 that is the 18 bytes
// "buy,0.01\r\nsell,2\r\n".

#include <exception>
#include <string>
#include <vector>

namespace scan {

// The full path of the command file; empty until the user chooses a
// folder. Only the folder choice writes it. It is a path of the platform
// (tk/native_path.hpp), as the file calls take it: on POSIX the bytes of
// the name on disk, on Windows UTF-8; never the toolkit's own text.
extern std::string file_path;

// The name of the command file inside the chosen folder.
inline constexpr const char* command_file_name = "1_commands.txt";

inline constexpr const char* no_command_line =
    "EA không đọc được lệnh, nếu quá nhiều lần không đọc được hãy chuyển khung đọc tín hiệu đến vị trí thích hợp hơn.";

// The command file's bytes for a list of lines, encoded before the file is
// touched.
struct CommandFileBytes {
    // Every line up to the first one the character set cannot hold, each
    // followed by CR LF; all of them when `unencodable` is empty.
    std::string bytes;
    // The bridge::EncodeError of that first line, to be raised once the
    // lines before it are in the file; empty when every line encoded.
    std::exception_ptr unencodable;
};

CommandFileBytes encode_command_lines(const std::vector<std::string>& lines);

// Rewrites the command file with `valid_entries` and prints the
// confirmation line; with no folder chosen or no line kept, prints the
// no-command line and leaves the file alone.
//
// Errors pass on, and then no line is printed: bridge::SystemError when
// the file cannot be opened (the command file then stays as it was; the
// folder is never created), written or closed; bridge::EncodeError for a
// character the text-file character set lacks (the file then holds the
// lines before it).
//
// The new content goes to the system in one write right after the
// truncation, so that the Expert Advisor, reading at any moment, finds the
// old content, an empty file or the whole new content, never a line cut in
// two.
void save_to_file(const std::vector<std::string>& valid_entries);

} // namespace scan
