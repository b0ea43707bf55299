// The same folder under LANG=C / LC_ALL=C, where the toolkit's system
// encoding is iso8859-1 and it shows every byte of the name as a character
// of its own: the scan and the connect step still reach the folder on disk.
// The locale is the whole process's, so these cases have a test program of
// their own.

#include "real_chooser.hpp"

#include "support/toolkit.hpp"

#include <gtest/gtest.h>

namespace {

// Before main: the toolkit reads the locale when it starts.
const bool c_locale = setup_tests::use_locale("C");

TEST(ChooserPathInTheCLocale, TheFolderOnDiskIsWrittenTo)
{
    REQUIRE_DISPLAY();
    ASSERT_TRUE(c_locale);
    for (setup_tests::ChooserUse use : {setup_tests::ChooserUse::PickFromList, setup_tests::ChooserUse::EnterPath})
        setup_tests::expect_folder_used_through_real_chooser(use, "iso8859-1");
}

} // namespace
