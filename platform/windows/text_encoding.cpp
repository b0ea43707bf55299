#include "platform/text_encoding.hpp"

#include "core/error.hpp"
#include "platform/windows/windows_error.hpp"
#include "text/utf8.hpp"

#include <cstdio>
#include <windows.h>

namespace platform {

namespace {

[[noreturn]] void unencodable(char32_t cp, std::size_t position, const std::string& charset)
{
    char detail[128];
    std::snprintf(detail, sizeof detail, "character U+%04X in position %zu", static_cast<unsigned>(cp), position);
    throw bridge::EncodeError(std::string("cannot encode ") + detail + " in the character set " + charset);
}

std::wstring utf16_of(char32_t cp)
{
    if (cp < 0x10000)
        return std::wstring(1, static_cast<wchar_t>(cp));
    cp -= 0x10000;
    return {static_cast<wchar_t>(0xD800 + (cp >> 10)), static_cast<wchar_t>(0xDC00 + (cp & 0x3FF))};
}

// `wide` in code page `cp`; false when a character had no exact
// equivalent. WC_NO_BEST_FIT_CHARS keeps Windows from writing a look-alike
// ("a" for "ā"), so every such character shows as the default character,
// which the flag then reports.
bool convert(UINT cp, const std::wstring& wide, std::string& out)
{
    if (wide.empty())
        return true;
    int length = static_cast<int>(wide.size());
    BOOL used_default = FALSE;
    int count = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &used_default);
    if (count == 0)
        throw windows::last_error("cannot convert text to code page " + std::to_string(cp));
    if (used_default)
        return false;
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(count));
    WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data() + start, count, nullptr,
                        &used_default);
    return !used_default;
}

} // namespace

std::string text_file_charset()
{
    return "cp" + std::to_string(GetACP());
}

std::string encode_for_text_file(std::string_view utf8)
{
    const UINT cp = GetACP();
    const std::string charset = text_file_charset();
    std::wstring wide;
    wide.reserve(utf8.size());
    std::size_t position = 0; // in code points, for the message
    for (std::size_t at = 0; at < utf8.size(); ++position) {
        text::CodePoint point = text::decode_at(utf8, at);
        if (!point.valid)
            unencodable(point.value, position, charset);
        wide += utf16_of(point.value);
        at += point.length;
    }
    // Windows set to UTF-8 as its ANSI code page holds every character.
    if (cp == CP_UTF8)
        return std::string(utf8);

    std::string out;
    out.reserve(wide.size());
    if (convert(cp, wide, out))
        return out;
    // Some character has no place in the code page: find the first, one
    // character at a time, to name it.
    position = 0;
    for (std::size_t at = 0; at < utf8.size(); ++position) {
        text::CodePoint point = text::decode_at(utf8, at);
        std::string ignored;
        if (!convert(cp, utf16_of(point.value), ignored))
            unencodable(point.value, position, charset);
        at += point.length;
    }
    throw bridge::EncodeError("cannot encode the text in the character set " + charset);
}

} // namespace platform
