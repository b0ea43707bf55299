/*
 * Turns text into a quoted form that fits on one console line, by walking it one code point at a
 * time with decode_at. Each code point is copied, given a backslash, or written as a numeric
 * escape, depending on its value and its Unicode category. The list form quotes each item the same
 * way and joins them inside brackets.
 */
#include "text/quoted.hpp"

#include "text/utf8.hpp"

#include <cstdio>
#include <utf8proc.h>

namespace text {

namespace {

// Goes by the Unicode general category: controls, formats, surrogates, private use, unassigned
// code points and separators are refused. The plain space is let through first because it is
// itself a ZS separator. U+00A0 is ZS too, so it comes out as \xa0.
bool is_printable(char32_t cp)
{
    if (cp == ' ')
        return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_ZS:
        return false;
    default:
        return true;
    }
}

void append_escape(std::string& out, char32_t cp)
{
    char buffer[16];
    if (cp <= 0xFF)
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(cp));
    else if (cp <= 0xFFFF)
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(cp));
    else
        std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(cp));
    out += buffer;
}

} // namespace

std::string quoted(std::string_view utf8)
{
    const bool has_single = utf8.find('\'') != std::string_view::npos;
    const bool has_double = utf8.find('"') != std::string_view::npos;
    // Double quotes are used just when they save escaping. A text with both kinds keeps single
    // quotes and escapes the single ones inside.
    const char quote = has_single && !has_double ? '"' : '\'';

    std::string out;
    out.reserve(utf8.size() + 2);
    out += quote;
    for (std::size_t at = 0; at < utf8.size();) {
        CodePoint cp = decode_at(utf8, at);
        std::string_view bytes = utf8.substr(at, cp.length);
        // Advances before any `continue` below, so each branch makes progress.
        at += cp.length;
        if (!cp.valid) {
            // Text inside the bridge is valid UTF-8; a stray byte is shown
            // rather than passed on.
            append_escape(out, cp.value);
            continue;
        }
        switch (cp.value) {
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (cp.value == static_cast<char32_t>(quote)) {
            out += '\\';
            out += quote;
        } else if (cp.value < 0x20 || cp.value == 0x7F) {
            append_escape(out, cp.value);
        } else if (cp.value < 0x7F) {
            out += static_cast<char>(cp.value);
        } else if (is_printable(cp.value)) {
            // Copies the original bytes, so nothing has to be encoded again.
            out.append(bytes);
        } else {
            append_escape(out, cp.value);
        }
    }
    out += quote;
    return out;
}

std::string list_notation(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += quoted(items[i]);
    }
    out += "]";
    return out;
}

} // namespace text
