/*
 * Joins and splits paths purely as text, without looking at the file system.
 */
#include "platform/paths.hpp"

namespace platform {

std::string join_path(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (out.empty() || out.back() != '/')
        out += '/';
    out.append(name);
    return out;
}

std::string folder_part(std::string_view path)
{
    std::size_t last = path.rfind('/');
    if (last == std::string_view::npos)
        return "";
    std::size_t end = last;
    // For "//x//a", `last` is 4 and `end` stops at 3, leaving "//x".
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return "/"; // the root stays whole
    return std::string(path.substr(0, end));
}

} // namespace platform
