#pragma once
// What a connect step leaves in a folder, read back from the disk.

#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"
#include "scan/command_file.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace setup_tests {

// The names in `folder`, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The command file and the 42 extra files, sorted: what a first connect
// step leaves in an empty folder.
inline std::vector<std::string> connected_folder_names()
{
    std::vector<std::string> names = setup::extra_file_names();
    names.push_back(scan::command_file_name);
    std::sort(names.begin(), names.end());
    return names;
}

// 100 bytes, each a printable ASCII character.
inline ::testing::AssertionResult is_random_content(const std::string& bytes)
{
    if (bytes.size() != 100)
        return ::testing::AssertionFailure() << bytes.size() << " bytes";
    for (unsigned char c : bytes)
        if (c < 0x20 || c > 0x7E)
            return ::testing::AssertionFailure() << "byte " << int(c) << " in '" << bytes << "'";
    return ::testing::AssertionSuccess();
}

// The contents of the extra files in `folder`, by name; checks that each
// one is a random content.
inline std::map<std::string, std::string> extra_contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& name : setup::extra_file_names()) {
        std::string bytes = testing_support::read_file((folder / name).string());
        EXPECT_TRUE(is_random_content(bytes)) << name;
        contents[name] = bytes;
    }
    return contents;
}

} // namespace setup_tests
