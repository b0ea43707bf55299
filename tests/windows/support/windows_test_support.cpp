/*
 * Gives the tests UTF-8 wrappers over the wide Win32 calls: each name, path or value is converted
 * at the call. ScopedEnvironment pairs a read in its constructor with a write in its destructor,
 * so the process environment is borrowed, not changed for good. The file helpers turn a failed
 * call into an exception, while the existence check turns it into false.
 */
#include "support/windows_test_support.hpp"

#include "platform/windows/wide_text.hpp"

#include <stdexcept>
#include <vector>
#include <windows.h>

namespace windows_testing {

using platform::windows::to_utf8;
using platform::windows::to_wide;

std::string beside_this_program(const std::string& name)
{
    // 32768 wide characters hold the longest path that Windows can return.
    std::vector<wchar_t> buffer(32768);
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring self(buffer.data(), length);
    // The + 1 keeps the separator, so "C:\t\a.exe" gives "C:\t\" and `name` follows directly.
    return to_utf8(self.substr(0, self.find_last_of(L"\\/") + 1)) + name;
}

namespace {

bool read_variable(const std::wstring& name, std::wstring& value)
{
    // Without a buffer the call returns the size needed, terminating null included.
    DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    value.assign(size, L'\0');
    DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    // The second call's length leaves out the null, so this trims it.
    value.resize(length);
    return true;
}

} // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name))
{
    std::wstring old;
    had_value_ = read_variable(to_wide(name_), old);
    old_value_ = to_utf8(old);
    SetEnvironmentVariableW(to_wide(name_).c_str(), to_wide(value).c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    std::wstring name = to_wide(name_);
    if (had_value_)
        SetEnvironmentVariableW(name.c_str(), to_wide(old_value_).c_str());
    else
        SetEnvironmentVariableW(name.c_str(), nullptr);
}

void copy_file(const std::string& from, const std::string& to)
{
    // FALSE lets the copy overwrite an existing target.
    if (!CopyFileW(to_wide(from).c_str(), to_wide(to).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}

void make_folder(const std::string& path)
{
    if (!CreateDirectoryW(to_wide(path).c_str(), nullptr))
        throw std::runtime_error("cannot make the folder " + path);
}

bool exists(const std::string& path)
{
    return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace windows_testing
