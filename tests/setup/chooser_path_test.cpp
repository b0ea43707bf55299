// A folder whose name holds a character beyond U+FFFF and Vietnamese
// letters, chosen through the toolkit's real folder chooser under a UTF-8
// locale: the next scan and the connect step write into it, and the entry
// shows its path as the chooser showed it.

#include "real_chooser.hpp"

#include "support/toolkit.hpp"

#include <gtest/gtest.h>

namespace {

// Before main: the toolkit reads the locale when it starts.
const bool utf8_locale = setup_tests::use_locale("C.UTF-8");

TEST(ChooserPath, AFolderBeyondTheBasicPlaneIsWrittenTo)
{
    REQUIRE_DISPLAY();
    ASSERT_TRUE(utf8_locale);
    for (setup_tests::ChooserUse use : {setup_tests::ChooserUse::PickFromList, setup_tests::ChooserUse::EnterPath})
        setup_tests::expect_folder_used_through_real_chooser(use, "utf-8");
}

} // namespace
