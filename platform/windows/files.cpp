/*
 * Writes, reads, deletes and lists files through the wide Windows calls, and makes paths absolute.
 * Paths come in as UTF-8 and pass through to_wide before each call; names and paths found go back
 * through to_utf8. Failures are thrown as errors built from the Windows code. An OutputFile owns
 * its handle from construction until close, or until the destructor if close was not called, and
 * only close reports a failed closing.
 */
#include "platform/files.hpp"

#include "core/error.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_error.hpp"

#include <cerrno>
#include <climits>
#include <windows.h>

namespace platform {

using windows::last_error;
using windows::to_utf8;
using windows::to_wide;

namespace {

std::string quoted_path(const std::string& path)
{
    return "'" + path + "'";
}

HANDLE as_handle(long long value)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

// True for a folder as well as a file. A failed query counts as no, whatever the reason.
bool names_something(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

OutputFile::OutputFile(const std::string& path, Mode mode) : path_(path)
{
    std::wstring wide = to_wide(path);
    // Binary: the bytes go out as they are, line ends included. The handle
    // is not inherited, so an engine started meanwhile cannot hold it.
    // CREATE_NEW refuses any existing name, a link as well, and never
    // follows one.
    DWORD disposition = mode == Mode::CreateNew ? CREATE_NEW : CREATE_ALWAYS;
    // CREATE_ALWAYS empties an existing file at once, before the first write. Others may read and
    // write the file while it is open, but not delete or rename it, as FILE_SHARE_DELETE is not
    // given.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A folder of that name gives "access denied", not "exists".
        if (mode == Mode::CreateNew && error == ERROR_ACCESS_DENIED && names_something(wide))
            error = ERROR_FILE_EXISTS;
        throw windows::system_error(error, "cannot open file " + quoted_path(path) + " for writing");
    }
    handle_ = static_cast<long long>(reinterpret_cast<intptr_t>(handle));
}

OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_))
{
    // Without this both objects would close the same handle.
    other.handle_ = invalid_handle;
}

OutputFile::~OutputFile()
{
    // A destructor must not throw, so a failed closing goes unnoticed here; call close to learn of
    // it.
    if (handle_ != invalid_handle)
        CloseHandle(as_handle(handle_));
}

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so a longer text goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes at least three calls.
        DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(as_handle(handle_), bytes.data(), chunk, &written, nullptr))
            throw last_error("cannot write file " + quoted_path(path_));
        // Advances by what was really written, so a short write is continued from where it
        // stopped. If a later piece fails, the earlier ones are already in the file.
        bytes.remove_prefix(written);
    }
}

void OutputFile::close()
{
    HANDLE handle = as_handle(handle_);
    // Given up before the closing is tried, so that the destructor does not close it a second time
    // when this throws.
    handle_ = invalid_handle;
    if (!CloseHandle(handle))
        throw last_error("cannot close file " + quoted_path(path_));
}

bool OutputFile::is_name_taken(int error_number) noexcept
{
    // The constructor's error for a taken name is made with EEXIST, because errno_for maps
    // ERROR_FILE_EXISTS to it.
    return error_number == EEXIST;
}

std::string read_whole_file(const std::string& path)
{
    // Sharing everything lets the file be read while another program has it open for writing, or
    // deletes it.
    HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw last_error("cannot open file " + quoted_path(path) + " for reading");
    std::string out;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &count, nullptr)) {
            // Taken before CloseHandle, which may replace the thread's last error.
            DWORD error = GetLastError();
            CloseHandle(handle);
            throw windows::system_error(error, "cannot read file " + quoted_path(path));
        }
        // A successful read of zero bytes marks the end of the file; an empty file stops here on
        // the first round.
        if (count == 0)
            break;
        out.append(buffer, count);
    }
    CloseHandle(handle);
    return out;
}

bool remove_file(const std::string& path)
{
    if (DeleteFileW(to_wide(path).c_str()))
        return true;
    DWORD error = GetLastError();
    // A file that is already gone is an answer, not an error.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return false;
    throw windows::system_error(error, "cannot delete file " + quoted_path(path));
}

std::vector<std::string> list_folder(const std::string& path)
{
    std::wstring pattern = to_wide(path);
    // "C:\x" becomes "C:\x\*". After a bare "C:" no separator is added, since "C:*" means the
    // drive's current folder and "C:\*" its root. An empty path gives "*", the current folder.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." in it.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        throw last_error("cannot list folder " + quoted_path(path));
    }
    do {
        std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(to_utf8(name));
    } while (FindNextFileW(search, &entry));
    // FindNextFileW returns false both at the end and on failure; only this code tells them apart,
    // and it must be read before FindClose can change it.
    DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        throw windows::system_error(error, "cannot list folder " + quoted_path(path));
    return names;
}

std::string absolute_path(const std::string& path)
{
    if (path.empty()) {
        // Asked with no buffer, the call returns the size with the terminating null; when it
        // succeeds it returns the length without it. For "C:\x" that is 5, then 4. A length not
        // below size means the folder changed to a longer one in between.
        DWORD size = GetCurrentDirectoryW(0, nullptr);
        std::wstring cwd(size, L'\0');
        DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, cwd.data());
        if (length == 0 || length >= size)
            throw last_error("cannot find the current folder");
        cwd.resize(length);
        return to_utf8(cwd);
    }
    // The rules of the file system: relative to the current folder (or the
    // current folder of the drive named), with "." and ".." resolved.
    std::wstring wide = to_wide(path);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        throw last_error("cannot make " + quoted_path(path) + " absolute");
    // The same two steps as above: room for the null first, then cut to the real length.
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        throw last_error("cannot make " + quoted_path(path) + " absolute");
    full.resize(length);
    return to_utf8(full);
}

} // namespace platform
