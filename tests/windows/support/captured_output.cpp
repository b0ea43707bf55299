// CapturedOutput on Windows: the standard output and error handles, which
// the bridge's console writes to, pointed at temporary files.

#include "support/captured_output.hpp"

#include <cstdio>
#include <stdexcept>
#include <windows.h>

namespace testing_support {

namespace {

// GetTempFileNameW, given 0, creates the file itself, so the open must accept an existing one. The
// file deletes itself when its last handle closes, so its owner only has to close the handle.
HANDLE temp_file()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"out", 0, name) == 0)
        throw std::runtime_error("cannot make a file for captured output");
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open a file for captured output");
    return file;
}

// Reads through the same handle the output is written to, so both share one file position. It goes
// back to the start for reading and then to the end, or later output would overwrite what is
// already there.
std::string read_all(int handle_value)
{
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_value));
    std::string out;
    LARGE_INTEGER start{};
    SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.append(buffer, n);
    SetFilePointerEx(handle, start, nullptr, FILE_END);
    return out;
}

int as_int(HANDLE handle)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

// Widening through intptr_t extends the sign, so INVALID_HANDLE_VALUE, kept as -1, comes back
// unchanged.
HANDLE as_handle(int value)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

} // namespace

// The int members hold handle values here; handles fit in 32 bits.
CapturedOutput::CapturedOutput()
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Both files exist before either standard handle changes, so an exception from temp_file
    // leaves the process's output where it was.
    out_fd_ = as_int(temp_file());
    err_fd_ = as_int(temp_file());
    saved_out_ = as_int(GetStdHandle(STD_OUTPUT_HANDLE));
    saved_err_ = as_int(GetStdHandle(STD_ERROR_HANDLE));
    SetStdHandle(STD_OUTPUT_HANDLE, as_handle(out_fd_));
    SetStdHandle(STD_ERROR_HANDLE, as_handle(err_fd_));
}

CapturedOutput::~CapturedOutput()
{
    // The old handles go back first, so the standard handles never name a closed file.
    SetStdHandle(STD_OUTPUT_HANDLE, as_handle(saved_out_));
    SetStdHandle(STD_ERROR_HANDLE, as_handle(saved_err_));
    CloseHandle(as_handle(out_fd_));
    CloseHandle(as_handle(err_fd_));
}

std::string CapturedOutput::out() const
{
    return read_all(out_fd_);
}

std::string CapturedOutput::err() const
{
    return read_all(err_fd_);
}

} // namespace testing_support
