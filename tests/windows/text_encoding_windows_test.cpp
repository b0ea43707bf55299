// Text files in the ANSI code page, strictly: characters the code page
// holds become its bytes; any other character is an error, never a
// look-alike or a question mark.

#include "core/error.hpp"
#include "platform/text_encoding.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The tests run with Windows-1252, the ANSI code page of western European
// and US English Windows (and of Wine under an en_US locale).
#define REQUIRE_CP1252()                                                                   \
    do {                                                                                   \
        if (GetACP() != 1252)                                                              \
            GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", these cases are for 1252"; \
    } while (0)

TEST(WindowsTextEncoding, NamesTheAnsiCodePage)
{
    EXPECT_EQ(platform::text_file_charset(), "cp" + std::to_string(GetACP()));
}

TEST(WindowsTextEncoding, AsciiStaysAsItIs)
{
    EXPECT_EQ(platform::encode_for_text_file("buy,0.01\r\nsell,2\r\n"), "buy,0.01\r\nsell,2\r\n");
    EXPECT_EQ(platform::encode_for_text_file(""), "");
}

TEST(WindowsTextEncoding, CharactersOfTheCodePageBecomeItsBytes)
{
    REQUIRE_CP1252();
    EXPECT_EQ(platform::encode_for_text_file("café"), "caf\xe9");
    EXPECT_EQ(platform::encode_for_text_file("€ – „x“ ™"), "\x80 \x96 \x84x\x93 \x99");
    EXPECT_EQ(platform::encode_for_text_file("buy,\xc2\xa0" "1"), "buy,\xa0" "1");
}

struct Refused {
    const char* text;
    const char* message;
};

TEST(WindowsTextEncoding, RefusesWhatTheCodePageLacksWithoutBestFit)
{
    REQUIRE_CP1252();
    const Refused cases[] = {
        // Vietnamese letters beyond Latin-1.
        {"Đã kết nối", "cannot encode character U+0110 in position 0 in the character set cp1252"},
        {"EA đã", "cannot encode character U+0111 in position 3 in the character set cp1252"},
        // Letters that Windows would otherwise write as a look-alike
        // ("a", "A", "2"), and a character beyond the BMP.
        {"buy,ā", "cannot encode character U+0101 in position 4 in the character set cp1252"},
        {"ＡＢ", "cannot encode character U+FF21 in position 0 in the character set cp1252"},
        {"sell,²₂", "cannot encode character U+2082 in position 6 in the character set cp1252"},
        {"x\xf0\x9f\x98\x80", "cannot encode character U+1F600 in position 1 in the character set cp1252"},
        // The code page's own default character is written as itself; a
        // lone surrogate or a broken byte is not text at all.
        {"?\xe2\x80", "cannot encode character U+00E2 in position 1 in the character set cp1252"},
    };
    for (const Refused& c : cases) {
        try {
            std::string bytes = platform::encode_for_text_file(c.text);
            ADD_FAILURE() << c.text << " became " << bytes;
        } catch (const bridge::EncodeError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
    EXPECT_EQ(platform::encode_for_text_file("what?"), "what?");
}

} // namespace
