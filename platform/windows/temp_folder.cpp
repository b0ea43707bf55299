/*
 * Lists folders that may serve for temporary files, in order of preference: the environment's, the
 * user's, the system's, then fixed names. Nothing is checked for existence and duplicates stay in,
 * so the caller has to try them in turn.
 */
#include "platform/temp_folder.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <shlobj.h>

namespace platform {

using windows::to_utf8;

namespace {

std::wstring environment_value(const wchar_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    // A variable set to nothing gives size 1 and then length 0, so it counts as unset. A length
    // not below size means the value grew between the calls.
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}

// %LOCALAPPDATA%\Temp, where Windows keeps the user's temporary files.
std::wstring user_temp_folder()
{
    wchar_t local[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return {};
    return std::wstring(local) + L"\\Temp";
}

// %SystemRoot%\Temp.
std::wstring system_temp_folder()
{
    wchar_t buffer[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH);
    // For a buffer that is too small the call returns the size needed and not a length, so such a
    // result is dropped.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length) + L"\\Temp";
}

} // namespace

std::vector<std::string> temp_folder_candidates()
{
    std::vector<std::string> out;
    for (const wchar_t* name : {L"TMPDIR", L"TEMP", L"TMP"}) {
        std::wstring value = environment_value(name);
        if (!value.empty())
            out.push_back(to_utf8(value));
    }
    for (const std::wstring& folder : {user_temp_folder(), system_temp_folder()})
        if (!folder.empty())
            out.push_back(to_utf8(folder));
    // The last two stand on the current drive.
    for (const char* folder : {"c:\\temp", "c:\\tmp", "\\temp", "\\tmp"})
        out.emplace_back(folder);
    // The current folder is the last resort, so the list is never empty.
    out.emplace_back(".");
    return out;
}

} // namespace platform
