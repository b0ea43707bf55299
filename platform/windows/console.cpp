// The console on Windows. A console window gets UTF-16 through
// WriteConsoleW, so the Vietnamese lines show as they are whatever the
// console's code page; a file or pipe gets the UTF-8 bytes. Lines end in
// CR LF, as Windows text does. Nothing is buffered: each call is one
// system call (or a few for long text).

#include "platform/console.hpp"

#include "core/error.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_error.hpp"

#include <cerrno>
#include <string>
#include <windows.h>

namespace platform {

namespace {

bool is_console(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

// Writes all of `text`; returns 0 or the Windows error.
DWORD write_all(HANDLE handle, std::string_view text) noexcept
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    try {
        if (is_console(handle)) {
            std::wstring wide = windows::to_wide_lenient(text);
            std::wstring_view rest = wide;
            while (!rest.empty()) {
                // Consoles take limited amounts at a time.
                DWORD chunk = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
                DWORD written = 0;
                if (!WriteConsoleW(handle, rest.data(), chunk, &written, nullptr))
                    return GetLastError();
                rest.remove_prefix(written);
            }
            return 0;
        }
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    while (!text.empty()) {
        DWORD chunk = text.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr))
            return GetLastError();
        text.remove_prefix(written);
    }
    return 0;
}

} // namespace

void prepare_console()
{
    // Nothing to set up: the lines go to the standard handles directly,
    // past the C runtime and its code-page translation, and a pipe whose
    // reader has gone fails the write (ERROR_NO_DATA) without a signal.
}

void print_line(std::string_view line)
{
    std::string out;
    out.reserve(line.size() + 2);
    out.append(line);
    out += "\r\n";
    if (DWORD error = write_all(GetStdHandle(STD_OUTPUT_HANDLE), out); error != 0)
        throw windows::system_error(error, "cannot write to standard output");
}

void print_error(std::string_view text) noexcept
{
    // Reports are built with line feeds; a file gets Windows line ends.
    std::string out;
    try {
        out.reserve(text.size() + 16);
        for (char c : text) {
            if (c == '\n' && (out.empty() || out.back() != '\r'))
                out += '\r';
            out += c;
        }
    } catch (...) {
        (void)write_all(GetStdHandle(STD_ERROR_HANDLE), text);
        return;
    }
    (void)write_all(GetStdHandle(STD_ERROR_HANDLE), out);
}

} // namespace platform
