// The quoted notation of console lines and error messages, and the list
// notation of the writer's confirmation line.

#include "text/quoted.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `text` and `shown` are std::string rather than C strings so that a case can contain a NUL byte.
struct QuotedCase {
    const char* what;
    std::string text;
    std::string shown;
};

// GoogleTest finds this by its name and prints the label for a parameter; otherwise it would dump
// the struct's bytes.
void PrintTo(const QuotedCase& c, std::ostream* os)
{
    *os << c.what;
}

class Quoted : public testing::TestWithParam<QuotedCase> {};

TEST_P(Quoted, Shows)
{
    EXPECT_EQ(text::quoted(GetParam().text), GetParam().shown) << GetParam().what;
}

// Single quotes are the default. Double quotes are expected only when the text has a single quote
// and no double one. With both kinds, single quotes enclose the text and just the inner single
// ones get a backslash.
INSTANTIATE_TEST_SUITE_P(QuoteChoice, Quoted, testing::Values(
    QuotedCase{"plain", "buy,1", "'buy,1'"},
    QuotedCase{"empty", "", "''"},
    QuotedCase{"single quote only: double quotes", "it's", "\"it's\""},
    QuotedCase{"double quote only: single quotes", "say \"hi\"", "'say \"hi\"'"},
    QuotedCase{"both: single quotes, escaped", "it's \"x\"", "'it\\'s \"x\"'"},
    QuotedCase{"only quotes of both kinds", "'\"'", "'\\'\"\\''"}
));

// A backslash is doubled whichever quotes enclose the text. Tab, line feed and carriage return
// have short escapes; the other controls take \x and two lowercase hex digits, even 0x0b and 0x0c,
// for which C has letters. The NUL case passes a length because a plain literal would end at it.
INSTANTIATE_TEST_SUITE_P(AsciiEscapes, Quoted, testing::Values(
    QuotedCase{"backslash", "a\\b", "'a\\\\b'"},
    QuotedCase{"backslash in double quotes", "it's\\", "\"it's\\\\\""},
    QuotedCase{"tab", "sell,\t2", "'sell,\\t2'"},
    QuotedCase{"line feed", "a\nb", "'a\\nb'"},
    QuotedCase{"carriage return", "a\rb", "'a\\rb'"},
    QuotedCase{"nul", std::string("\0", 1), "'\\x00'"},
    QuotedCase{"other controls", "\x01\x0b\x0c\x1b\x1f", "'\\x01\\x0b\\x0c\\x1b\\x1f'"},
    QuotedCase{"delete", "\x7f", "'\\x7f'"},
    QuotedCase{"space is printable", "buy, 1", "'buy, 1'"},
    QuotedCase{"printable ASCII", "~!@#$%^&*()_+{}|:<>?`-=[];,./", "'~!@#$%^&*()_+{}|:<>?`-=[];,./'"}
));

INSTANTIATE_TEST_SUITE_P(NonAsciiEscapes, Quoted, testing::Values(
    QuotedCase{"Cc next line", "\u0085", "'\\x85'"},
    QuotedCase{"Cc C1 control", "\u009f", "'\\x9f'"},
    QuotedCase{"Zs no-break space", "buy,\u00a01", "'buy,\\xa01'"},
    QuotedCase{"Cf soft hyphen", "\u00ad", "'\\xad'"},
    QuotedCase{"Zs ogham space", "\u1680", "'\\u1680'"},
    QuotedCase{"Zs en quad", "\u2000", "'\\u2000'"},
    QuotedCase{"Cf zero-width space", "\u200b", "'\\u200b'"},
    QuotedCase{"Zl line separator", "\u2028", "'\\u2028'"},
    QuotedCase{"Zp paragraph separator", "\u2029", "'\\u2029'"},
    QuotedCase{"Zs ideographic space", "\u3000", "'\\u3000'"},
    QuotedCase{"Cf byte-order mark", "\ufeff", "'\\ufeff'"},
    QuotedCase{"Co private use", "\ue000", "'\\ue000'"},
    QuotedCase{"Cn unassigned", "\u0378", "'\\u0378'"},
    QuotedCase{"Cn noncharacter", "\uffff", "'\\uffff'"},
    QuotedCase{"Cf astral language tag", "\U000e0001", "'\\U000e0001'"},
    QuotedCase{"Co astral private use", "\U000f0000", "'\\U000f0000'"},
    QuotedCase{"Cn astral noncharacter", "\U0010ffff", "'\\U0010ffff'"},
    QuotedCase{"Cn astral unassigned", "\U0002fffe", "'\\U0002fffe'"}
));

// These must come through byte for byte. A combining mark stays separate from its letter, and
// lying above U+FFFF is no reason for an escape by itself.
INSTANTIATE_TEST_SUITE_P(Printable, Quoted, testing::Values(
    QuotedCase{"Vietnamese", "lệnh sẽ không", "'lệnh sẽ không'"},
    QuotedCase{"Greek", "Ελληνικά", "'Ελληνικά'"},
    QuotedCase{"Japanese", "日本語", "'日本語'"},
    QuotedCase{"Arabic-Indic digits", "sell,\u0661\u0662", "'sell,\u0661\u0662'"},
    QuotedCase{"fullwidth digits", "\uff11\uff12", "'\uff11\uff12'"},
    QuotedCase{"combining mark", "e\u0301", "'e\u0301'"},
    QuotedCase{"Latin-1 letter", "\u00e9\u00ff", "'\u00e9\u00ff'"},
    QuotedCase{"astral letter", "\U00010400", "'\U00010400'"},
    QuotedCase{"astral digit", "\U0001d7cf", "'\U0001d7cf'"},
    QuotedCase{"emoji", "\U0001f600", "'\U0001f600'"}
));

// Inside the bridge text is UTF-8; a byte that is not shows as \x.. rather
// than going out raw.
INSTANTIATE_TEST_SUITE_P(StrayBytes, Quoted, testing::Values(
    QuotedCase{"lone continuation", "a\x80z", "'a\\x80z'"},
    QuotedCase{"never UTF-8", "\xff\xfe", "'\\xff\\xfe'"},
    QuotedCase{"cut-off sequence", "\xe2\x80", "'\\xe2\\x80'"},
    QuotedCase{"encoded surrogate", "\xed\xa0\x80", "'\\xed\\xa0\\x80'"}
));

// Duplicates stay, in the given order. The quotes tell a comma inside an element from the
// separator, which is a comma and a space.
TEST(ListNotation, Elements)
{
    EXPECT_EQ(text::list_notation({}), "[]");
    EXPECT_EQ(text::list_notation({"buy,1"}), "['buy,1']");
    EXPECT_EQ(text::list_notation({"buy,0.01", "sell,2"}), "['buy,0.01', 'sell,2']");
    EXPECT_EQ(text::list_notation({"buy,1", "buy,1"}), "['buy,1', 'buy,1']");
}

TEST(ListNotation, EachElementQuotedOnItsOwn)
{
    // The choice of quotes starts afresh for each element, so one list can mix both kinds.
    EXPECT_EQ(text::list_notation({"it's", "sell,\t2", "a\"b'c"}), "[\"it's\", 'sell,\\t2', 'a\"b\\'c']");
}

} // namespace
