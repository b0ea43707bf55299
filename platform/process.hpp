#pragma once
// Running a child program to its end.

#include <string>
#include <vector>

namespace platform {

struct FinishedProcess {
    // The exit status as the system gave it: on POSIX a program ended by a
    // signal gives minus the signal's number; on Windows it is the exit
    // code, 32 bits without sign (0xC0000005 is 3221225477).
    long long exit_status = 0;
    // Everything the program wrote to its error stream.
    std::string error_output;
};

// Starts `argv[0]` directly, never through a shell, with the bridge's own
// environment and current folder; its standard input is closed at once, its
// standard output is read and dropped, its error output kept; both are read
// together until both end, so neither can fill and stall the program. Then
// waits for it, without a time limit.
//
// Throws bridge::SystemError when the program cannot be started; its
// error_number() is ENOENT or ENOTDIR when the file, or a folder on its
// path, does not exist. Any other reason is the system's own error (on
// Windows its text and code, with error_number() 0).
FinishedProcess run_to_end(const std::vector<std::string>& argv);

} // namespace platform
