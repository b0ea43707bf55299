/*
 * Converts between UTF-8 and UTF-16 in two calls each way: the first measures, the second fills a
 * string of that size. to_wide rejects bad input before converting, while to_wide_lenient lets
 * Windows replace it.
 */
#include "platform/windows/wide_text.hpp"

#include "core/error.hpp"
#include "text/utf8.hpp"

#include <climits>
#include <windows.h>

namespace platform::windows {

namespace {

int checked_length(std::size_t size)
{
    // The Windows calls take lengths as int; a plain cast of a larger size could turn negative,
    // and -1 would mean "up to the null".
    if (size > static_cast<std::size_t>(INT_MAX))
        throw bridge::SystemError("text too long for a Windows call");
    return static_cast<int>(size);
}

std::wstring widen(std::string_view utf8, DWORD flags)
{
    if (utf8.empty())
        return {};
    int length = checked_length(utf8.size());
    // With the length given, no terminating null is counted: the three bytes of "€" give a count
    // of 1.
    int count = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (count == 0)
        return {};
    std::wstring out(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, out.data(), count);
    return out;
}

} // namespace

std::wstring to_wide(std::string_view utf8)
{
    // The bridge's own check names the first bad byte; Windows would only
    // say that something was wrong.
    text::decode_utf8_strict(utf8, "a path or text for Windows");
    // The text has passed the check above, so the flag is a second guard; if Windows still refused
    // it, widen would return an empty string.
    return widen(utf8, MB_ERR_INVALID_CHARS);
}

std::wstring to_wide_lenient(std::string_view utf8)
{
    return widen(utf8, 0);
}

std::string to_utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    int length = checked_length(wide.size());
    int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (count == 0)
        return {};
    std::string out(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), count, nullptr, nullptr);
    return out;
}

} // namespace platform::windows
