/*
 * Turns Windows error codes into bridge::SystemError. errno_for picks the errno number from a
 * table and two ranges, and system_error adds the Windows code and text when neither holds the
 * code. last_error does the same for the thread's current error, and start_error words the failure
 * to start a program in its own way.
 */
#include "platform/windows/windows_error.hpp"

#include "platform/windows/wide_text.hpp"

#include <cerrno>
#include <windows.h>

namespace platform::windows {

namespace {

// One Windows code and the errno number it becomes; several codes may share a number.
struct Mapping {
    DWORD windows_error;
    int error_number;
};

// The C runtime's table, plus the codes of pipes and folders that Windows
// added later.
constexpr Mapping mappings[] = {
    {ERROR_INVALID_FUNCTION, EINVAL},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_ARENA_TRASHED, ENOMEM},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_INVALID_BLOCK, ENOMEM},
    {ERROR_BAD_ENVIRONMENT, E2BIG},
    {ERROR_BAD_FORMAT, ENOEXEC},
    {ERROR_INVALID_ACCESS, EINVAL},
    {ERROR_INVALID_DATA, EINVAL},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_NO_MORE_FILES, ENOENT},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_FAIL_I24, EACCES},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NO_PROC_SLOTS, EAGAIN},
    {ERROR_DRIVE_LOCKED, EACCES},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_INVALID_TARGET_HANDLE, EBADF},
    {ERROR_WAIT_NO_CHILDREN, ECHILD},
    {ERROR_CHILD_NOT_COMPLETE, ECHILD},
    {ERROR_DIRECT_ACCESS_HANDLE, EBADF},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_SEEK_ON_DEVICE, EACCES},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_LOCKED, EACCES},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_MAX_THRDS_REACHED, EAGAIN},
    {ERROR_LOCK_FAILED, EACCES},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILENAME_EXCED_RANGE, ENOENT},
    {ERROR_NESTING_NOT_ALLOWED, EAGAIN},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
};

// Windows' own text for a code, without its line end.
std::string windows_message(DWORD code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER Windows allocates the text itself and stores its address through the
    // pointer argument, hence the odd cast. IGNORE_INSERTS leaves placeholders such as %1 as they
    // are, since there are no arguments to fill them.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message;
    if (length != 0 && buffer != nullptr) {
        message = to_utf8(std::wstring_view(buffer, length));
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
    }
    // The buffer came from Windows' local heap, so LocalFree has to release it.
    if (buffer != nullptr)
        LocalFree(buffer);
    return message;
}

// Tells a code with a known errno number from one that merely falls back to EINVAL; errno_for
// alone cannot, since some table entries are EINVAL too. The two ranges must stay the same as in
// errno_for, or messages would lose or gain their Windows detail.
bool is_mapped(DWORD code) noexcept
{
    for (const Mapping& m : mappings)
        if (m.windows_error == code)
            return true;
    return (code >= ERROR_WRITE_PROTECT && code <= ERROR_SHARING_BUFFER_EXCEEDED)
        || (code >= ERROR_INVALID_STARTING_CODESEG && code <= ERROR_INFLOOP_IN_RELOC_CHAIN);
}

} // namespace

// Table first, then the ranges. ERROR_SHARING_VIOLATION, 32, is not in the table but lies between
// 19 and 36, so it becomes EACCES.
int errno_for(unsigned long windows_error) noexcept
{
    for (const Mapping& m : mappings)
        if (m.windows_error == windows_error)
            return m.error_number;
    if (windows_error >= ERROR_WRITE_PROTECT && windows_error <= ERROR_SHARING_BUFFER_EXCEEDED)
        return EACCES; // sharing and locking violations, write-protected media
    if (windows_error >= ERROR_INVALID_STARTING_CODESEG && windows_error <= ERROR_INFLOOP_IN_RELOC_CHAIN)
        return ENOEXEC; // not a program Windows can run (ERROR_BAD_EXE_FORMAT among them)
    return EINVAL;
}

bridge::SystemError system_error(unsigned long windows_error, const std::string& what_was_done)
{
    // For a mapped code the errno number says enough, so the message stays as given.
    if (is_mapped(windows_error))
        return bridge::SystemError(errno_for(windows_error), what_was_done);
    // ERROR_INVALID_NAME, 123, is in neither the table nor a range: it gets EINVAL and " (Windows
    // error 123: ...)", or just the number when Windows has no text for it.
    std::string detail = " (Windows error " + std::to_string(windows_error);
    if (std::string message = windows_message(windows_error); !message.empty())
        detail += ": " + message;
    detail += ")";
    return bridge::SystemError(errno_for(windows_error), what_was_done + detail);
}

bridge::SystemError last_error(const std::string& what_was_done)
{
    // Windows keeps one last error per thread and a later call may replace it, so this belongs
    // directly after the call that failed.
    return system_error(GetLastError(), what_was_done);
}

bridge::SystemError start_error(unsigned long windows_error, const std::string& what_was_done)
{
    // A missing program is the one case that carries an errno number, so a caller can tell it from
    // other failures to start.
    if (windows_error == ERROR_FILE_NOT_FOUND || windows_error == ERROR_PATH_NOT_FOUND)
        return bridge::SystemError(ENOENT, what_was_done);
    // These errors are made from text alone, even for codes that errno_for knows:
    // ERROR_BAD_EXE_FORMAT gives Windows' message and number 193, not ENOEXEC.
    std::string message = windows_message(windows_error);
    if (message.empty())
        message = "unknown error";
    return bridge::SystemError(what_was_done + ": " + message + " (Windows error " + std::to_string(windows_error) + ")");
}

} // namespace platform::windows
