#pragma once
// Path rules of the platform. Paths are UTF-8 text inside the bridge.

#include <string>
#include <string_view>

namespace platform {

// `folder` and `name` with the platform's separator between them, unless
// `folder` already ends in one. POSIX: "/x" + "a" = "/x/a", "/x/" + "a" =
// "/x/a", "/" + "a" = "/a".
std::string join_path(std::string_view folder, std::string_view name);

// The folder part of `path`: everything before its last separator, without
// that separator and any separators just before it; a root stays whole.
// POSIX: "/x/y/a" -> "/x/y", "/a" -> "/", "//x//a" -> "//x", "a" -> "".
std::string folder_part(std::string_view path);

} // namespace platform
