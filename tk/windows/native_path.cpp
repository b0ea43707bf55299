// Windows: the toolkit's own conversion between its text and UTF-16, which
// keeps a character beyond U+FFFF as one surrogate pair; the UTF-16 then
// becomes the bridge's UTF-8 (and back at each Windows call).

#include "tk/native_path.hpp"

#include "tk/dstring.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <tcl.h>

namespace tk {

std::string native_path(std::string_view toolkit_text)
{
    DString wide;
    Tcl_WinUtfToTChar(toolkit_text.data(), tcl_length(toolkit_text.size()), wide.get());
    // The string holds WCHARs; its length is in bytes.
    return platform::windows::to_utf8(
        std::wstring_view(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t)));
}

std::string toolkit_text(std::string_view native_path)
{
    std::wstring wide = platform::windows::to_wide(native_path);
    DString out;
    Tcl_WinTCharToUtf(reinterpret_cast<const TCHAR*>(wide.data()), tcl_length(wide.size() * sizeof(wchar_t)),
                      out.get());
    return out.str();
}

} // namespace tk
