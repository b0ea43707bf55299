/*
 * Lists possible temporary folders in order of preference: non-empty environment settings, then
 * fixed system folders, then the current folder. Nothing is checked for existence, and duplicates
 * stay in.
 */
#include "platform/temp_folder.hpp"

#include <cstdlib>

namespace platform {

std::vector<std::string> temp_folder_candidates()
{
    std::vector<std::string> out;
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            out.emplace_back(value);
    }
    for (const char* folder : {"/tmp", "/var/tmp", "/usr/tmp"})
        out.emplace_back(folder);
    out.emplace_back(".");
    return out;
}

} // namespace platform
