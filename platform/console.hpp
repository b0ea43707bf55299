#pragma once
// The console: the bridge's log lines on standard output, error reports on
// standard error.
//
// Lines go out as UTF-8 and each is handed to the system at once (no
// buffering), so a line shows the moment it is printed.

#include <string_view>

namespace platform {

// Start-up, before anything opens a file or a connection: makes the
// console ready (standard streams that were closed kept closed to writes,
// the locale, so that text files use the user's character set, and a
// closed pipe turning into an error rather than a signal).
void prepare_console();

// Writes `line` and a line end to standard output. Throws
// bridge::SystemError when the line cannot be written (standard output
// closed, a pipe whose reader has gone).
void print_line(std::string_view line);

// Writes `text` as it is to standard error. Never throws: the error stream
// is the last place a report can go.
void print_error(std::string_view text) noexcept;

} // namespace platform
