// Windows path rules. Both "/" and "\" separate; a path may begin with a
// root that is never cut: a drive ("C:", "C:\"), a share
// ("\\server\share", "\\server\share\") or a bare separator.
//
//   join_path("C:/Users/u/AppData/MQL5/Files", "a") -> "C:/Users/u/AppData/MQL5/Files\a"
//   join_path("D:/", "a") -> "D:/a"      join_path("C:", "a") -> "C:a"
//   folder_part("C:/x/y\\a") -> "C:/x/y" folder_part("D:/a") -> "D:/"
//   folder_part("\\\\srv\\share\\a") -> "\\\\srv\\share\\"

#include "platform/paths.hpp"

namespace platform {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool is_bare_drive(std::string_view path)
{
    return path.size() == 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The length of the root at the start of `path`: the drive or share and
// the one separator after it, if any.
std::size_t root_length(std::string_view path)
{
    if (path.size() >= 2 && is_bare_drive(path.substr(0, 2)))
        return path.size() > 2 && is_separator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        // \\server\share: two names after the double separator.
        std::size_t server_end = 2;
        while (server_end < path.size() && !is_separator(path[server_end]))
            ++server_end;
        if (server_end == path.size())
            return path.size();
        std::size_t share_end = server_end + 1;
        while (share_end < path.size() && !is_separator(path[share_end]))
            ++share_end;
        return share_end < path.size() ? share_end + 1 : share_end;
    }
    if (!path.empty() && is_separator(path[0]))
        return 1;
    return 0;
}

} // namespace

std::string join_path(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (!out.empty() && !is_separator(out.back()) && !is_bare_drive(out))
        out += '\\';
    out.append(name);
    return out;
}

std::string folder_part(std::string_view path)
{
    std::size_t root = root_length(path);
    std::string_view rest = path.substr(root);
    std::size_t end = rest.size();
    while (end > 0 && !is_separator(rest[end - 1]))
        --end;
    while (end > 0 && is_separator(rest[end - 1]))
        --end;
    return std::string(path.substr(0, root + end));
}

} // namespace platform
