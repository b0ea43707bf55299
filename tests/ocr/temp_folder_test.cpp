// The choice of the temporary folder and the random file names.

#include "core/error.hpp"
#include "scan/temp_folder.hpp"
#include "scoped_env.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

namespace {

// Starts each test with none of the three variables set and no remembered folder, so that the
// choice depends only on what the test itself sets and not on the machine it runs on.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"TMPDIR", "TEMP", "TMP"})
            env_.unset(name);
        scan::forget_temp_folder();
    }
    void TearDown() override { scan::forget_temp_folder(); }

    ocr_tests::ScopedEnv env_;
    ScratchFolder a_, b_;
};

TEST_F(TempFolder, FirstUsableCandidateInOrder)
{
    testing_support::write_file(a_.file("plain-file"), "");
    struct Case {
        std::string tmpdir, temp, tmp; // "" leaves the variable unset
        std::string chosen;
    };
    // TMPDIR is tried first, then TEMP, then TMP. In the second case TMPDIR names a missing
    // folder, so TEMP wins although TMP is usable too. A plain file, or a path below one, is
    // passed over in the same way.
    const Case cases[] = {
        {a_.str(), b_.str(), "", a_.str()},
        {a_.file("missing"), b_.str(), a_.str(), b_.str()},
        {a_.file("plain-file"), "", b_.str(), b_.str()},
        {"", "", a_.str(), a_.str()},
        {a_.file("missing"), a_.file("plain-file") + "/below", b_.str(), b_.str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir + " | " + c.temp + " | " + c.tmp);
        const std::pair<const char*, const std::string*> variables[] = {
            {"TMPDIR", &c.tmpdir}, {"TEMP", &c.temp}, {"TMP", &c.tmp}};
        for (auto [name, value] : variables) {
            if (value->empty())
                env_.unset(name);
            else
                env_.set(name, *value);
        }
        // Without this the folder of the first case would be returned for all the others.
        scan::forget_temp_folder();
        EXPECT_EQ(scan::temp_folder(), c.chosen);
    }
    // The probe files are gone again.
    EXPECT_TRUE(fs::is_empty(b_.path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(a_.path()), fs::directory_iterator()), 1); // plain-file
}

TEST_F(TempFolder, ChosenOnceAndKept)
{
    env_.set("TMPDIR", a_.str());
    EXPECT_EQ(scan::temp_folder(), a_.str());
    env_.set("TMPDIR", b_.str());
    EXPECT_EQ(scan::temp_folder(), a_.str());
    // Only now does the changed variable count.
    scan::forget_temp_folder();
    EXPECT_EQ(scan::temp_folder(), b_.str());
}

TEST_F(TempFolder, RelativeCandidateBecomesAbsolute)
{
    fs::path relative = fs::relative(a_.path(), fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    env_.set("TMPDIR", relative.string());
    const std::string& chosen = scan::temp_folder();
    EXPECT_TRUE(fs::path(chosen).is_absolute()) << chosen;
    // Compares the folders themselves and not their paths, which may be spelled differently, for
    // instance through a symbolic link.
    EXPECT_TRUE(fs::equivalent(chosen, a_.path()));
}

TEST(RandomName, PrefixAndAlphabet)
{
    std::set<std::string> names;
    std::set<char> seen;
    // 2000 names of 8 random characters give 16,000 draws from 26 letters, 10 digits and "_". With
    // even draws, missing one of the 37 characters is practically impossible, and a repeated name
    // has a chance of less than one in a million.
    for (int i = 0; i < 2000; ++i) {
        std::string name = scan::random_name("tess_", 8);
        ASSERT_EQ(name.size(), 13u);
        ASSERT_EQ(name.substr(0, 5), "tess_");
        for (char ch : name.substr(5)) {
            ASSERT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') << name;
            seen.insert(ch);
        }
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 2000u); // 37^8 names: a repeat here means a broken generator
    EXPECT_EQ(seen.size(), 37u);    // every character, the first and the last included
}

} // namespace
