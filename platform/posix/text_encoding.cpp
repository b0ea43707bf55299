/*
 * Turns the bridge's UTF-8 text into the character set of the user's locale, for writing text
 * files. The set is looked up on each call; UTF-8 text is then only validated and copied, while
 * other sets go through iconv one code point at a time. Either way the first character that cannot
 * be encoded ends the call with an EncodeError, so no partial result gets out.
 */
#include "platform/text_encoding.hpp"

#include "core/error.hpp"
#include "text/utf8.hpp"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <langinfo.h>

namespace platform {

namespace {

bool is_utf8(const std::string& charset)
{
    // Other spellings are not matched here and take the iconv route.
    return charset == "UTF-8" || charset == "utf8" || charset == "UTF8";
}

class Converter {
public:
    explicit Converter(const std::string& charset)
        : handle_(iconv_open(charset.c_str(), "UTF-8"))
    {
        // A throw here skips the destructor, so iconv_close never sees the failed handle.
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw bridge::SystemError(errno, "cannot convert text to the character set " + charset);
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one code point's bytes; false when the set lacks it.
    bool convert(std::string_view in, std::string& out)
    {
        // Room for one code point plus the shift sequences around it; running out counts as a
        // failure.
        char buffer[16];
        char* source = const_cast<char*>(in.data());
        std::size_t source_left = in.size();
        char* target = buffer;
        std::size_t target_left = sizeof buffer;
        if (iconv(handle_, &source, &source_left, &target, &target_left) == static_cast<std::size_t>(-1))
            return false;
        // Flush any shift state so that each code point stands alone.
        if (iconv(handle_, nullptr, nullptr, &target, &target_left) == static_cast<std::size_t>(-1))
            return false;
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        return true;
    }

private:
    iconv_t handle_;
};

[[noreturn]] void unencodable(char32_t cp, std::size_t position, const std::string& charset)
{
    char detail[128];
    std::snprintf(detail, sizeof detail, "character U+%04X in position %zu", static_cast<unsigned>(cp), position);
    throw bridge::EncodeError(std::string("cannot encode ") + detail + " in the character set " + charset);
}

} // namespace

std::string text_file_charset()
{
    // Depends on the setlocale call in prepare_console; before it, the program is in the "C"
    // locale.
    return nl_langinfo(CODESET);
}

std::string encode_for_text_file(std::string_view utf8)
{
    const std::string charset = text_file_charset();
    std::string out;
    out.reserve(utf8.size());
    std::size_t position = 0; // in code points, for the message
    if (is_utf8(charset)) {
        // `at` counts bytes and `position` code points: in "aéb" the "b" is at byte 3 but position
        // 2.
        for (std::size_t at = 0; at < utf8.size(); ++position) {
            text::CodePoint cp = text::decode_at(utf8, at);
            if (!cp.valid)
                unencodable(cp.value, position, charset);
            at += cp.length;
        }
        return std::string(utf8);
    }
    // Code point by code point, so that the first one the set lacks is
    // named exactly and nothing is approximated (no //TRANSLIT).
    Converter converter(charset);
    for (std::size_t at = 0; at < utf8.size(); ++position) {
        text::CodePoint cp = text::decode_at(utf8, at);
        if (!cp.valid || !converter.convert(utf8.substr(at, cp.length), out))
            unencodable(cp.value, position, charset);
        at += cp.length;
    }
    return out;
}

} // namespace platform
