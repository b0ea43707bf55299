#pragma once
// Windows error codes as the bridge's errors.
//
// bridge::SystemError carries an errno value, so that callers test one kind
// of number on every platform (ENOENT for a missing engine, EEXIST for a
// taken name). Windows' codes are mapped the way its C runtime maps them;
// a code with no errno of its own keeps its number and Windows' message in
// the error's text.

#include "core/error.hpp"

#include <string>

namespace platform::windows {

// The errno value for a Windows error code (GetLastError()).
int errno_for(unsigned long windows_error) noexcept;

// A SystemError for `windows_error` after `what_was_done`.
bridge::SystemError system_error(unsigned long windows_error, const std::string& what_was_done);

// The same for GetLastError() as it is now.
bridge::SystemError last_error(const std::string& what_was_done);

// A program that could not be started. A missing file or folder
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND) is ENOENT, as everywhere,
// so that callers can tell a missing program. Any other reason is Windows'
// own error, unchanged: its text and its code, with no errno (0), e.g.
//   cannot start 'C:\x\tesseract.exe': Access is denied. (Windows error 5)
bridge::SystemError start_error(unsigned long windows_error, const std::string& what_was_done);

} // namespace platform::windows
