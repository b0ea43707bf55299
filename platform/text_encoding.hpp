#pragma once
// The character set of text files: on POSIX the locale's (set up by
// prepare_console), on Windows the ANSI code page.

#include <string>
#include <string_view>

namespace platform {

// The character set's name, for messages.
std::string text_file_charset();

// `utf8` turned into the bytes of the text-file character set, strictly:
// a character that the set lacks throws bridge::EncodeError naming the
// character and its position. Nothing is replaced or approximated.
std::string encode_for_text_file(std::string_view utf8);

} // namespace platform
