#include "platform/windows/command_line.hpp"

namespace platform::windows {

std::string join_command_line(const std::vector<std::string>& arguments)
{
    std::string out;
    for (const std::string& argument : arguments) {
        if (!out.empty())
            out += ' ';
        bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        if (quote)
            out += '"';
        std::size_t backslashes = 0;
        for (char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                // Each backslash before a quote is doubled, and the quote
                // itself escaped.
                out.append(backslashes * 2 + 1, '\\');
            } else {
                out.append(backslashes, '\\');
            }
            backslashes = 0;
            out += c;
        }
        // Backslashes at the end come before the closing quote, if any.
        out.append(quote ? backslashes * 2 : backslashes, '\\');
        if (quote)
            out += '"';
    }
    return out;
}

} // namespace platform::windows
