#include "scan/temp_folder.hpp"

#include "core/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/temp_folder.hpp"
#include "text/quoted.hpp"

#include <optional>
#include <random>
#include <vector>

namespace scan {

namespace {

std::optional<std::string> chosen_folder;

// A folder is usable when a new file can be created, written and deleted
// in it. A probe name that is taken is replaced by a fresh one; any other
// failure makes the folder unusable.
bool is_usable(const std::string& folder)
{
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        std::string path = platform::join_path(folder, random_name("bridge_probe_", 8));
        std::optional<platform::OutputFile> probe;
        try {
            probe.emplace(path, platform::OutputFile::Mode::CreateNew);
        } catch (const bridge::SystemError& error) {
            if (platform::OutputFile::is_name_taken(error.error_number()))
                continue;
            return false;
        }
        bool written = true;
        try {
            probe->write("probe");
            probe->close();
        } catch (const bridge::SystemError&) {
            written = false;
        }
        probe.reset();
        try {
            platform::remove_file(path);
        } catch (const bridge::SystemError&) {
            return false;
        }
        return written;
    }
    return false;
}

std::string choose_temp_folder()
{
    std::vector<std::string> candidates = platform::temp_folder_candidates();
    for (const std::string& candidate : candidates) {
        std::string folder;
        try {
            folder = platform::absolute_path(candidate);
        } catch (const bridge::SystemError&) {
            continue; // a relative candidate while the current folder is gone
        }
        if (is_usable(folder))
            return folder;
    }
    throw bridge::SystemError("cannot find a usable temporary folder among " + text::list_notation(candidates));
}

} // namespace

const std::string& temp_folder()
{
    if (!chosen_folder)
        chosen_folder = choose_temp_folder();
    return *chosen_folder;
}

void forget_temp_folder()
{
    chosen_folder.reset();
}

std::string random_name(std::string_view prefix, int count)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
    // One generator for the run, seeded once from the system's entropy.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string name(prefix);
    for (int i = 0; i < count; ++i)
        name += alphabet[pick(generator)];
    return name;
}

} // namespace scan
