#pragma once
// UTF-8 inside the bridge, UTF-16 at every Windows call.

#include <string>
#include <string_view>

namespace platform::windows {

// `utf8` as UTF-16. Throws bridge::DecodeError when it is not valid UTF-8,
// so that a broken path never reaches the file system as something else.
std::wstring to_wide(std::string_view utf8);

// The same, with U+FFFD for bytes that are not UTF-8; for text that is only
// shown (console lines, error reports).
std::wstring to_wide_lenient(std::string_view utf8);

// `wide` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);

} // namespace platform::windows
