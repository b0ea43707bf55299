/*
 * Gives a test its own uniquely named folder under the system's temporary directory, tied to the
 * object's lifetime, and moves whole files in and out of strings as raw bytes, throwing when that
 * fails.
 */
#include "support/scratch_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the X's in this very buffer, hence a writable string that holds the real
    // name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "bridge-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code these calls report failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    // Tests take write permission away on purpose; give it back first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace testing_support
