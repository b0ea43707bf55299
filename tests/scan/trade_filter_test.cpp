// The trade-line filter and its number test, on plain strings.

#include "scan/trade_filter.hpp"

#include "text/quoted.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One text for the filter and the lines it must give back; an empty `expected` means that nothing
// in the text is kept.
struct FilterCase {
    const char* name;
    std::string text;
    Lines expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FilterCase. Only the name is printed, as some texts hold control characters or invalid bytes.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class OneLine : public testing::TestWithParam<FilterCase> {};

TEST_P(OneLine, KeepsOrDropsIt)
{
    EXPECT_EQ(scan::extract_valid_trades(GetParam().text), GetParam().expected);
}

// Lines are cut at line feeds only: "buy,1\fsell,2" stays one line, has two commas and is dropped.
// A kept line must have exactly two fields, an action word matched to the letter and a number.
// Trailing white space goes, while blanks after the comma stay: "buy, 1 " gives "buy, 1". A
// leading blank is not forgiven, so " buy,1" is dropped. In the action-word case eight lines go in
// and seven come out, because "cloebuy" is not an action word.
INSTANTIATE_TEST_SUITE_P(TradeFilter, OneLine, testing::Values(
    FilterCase{"plain", "buy,0.01", {"buy,0.01"}},
    FilterCase{"capital_letter", "Buy,1", {}},
    FilterCase{"all_capitals", "BUY,1", {}},
    FilterCase{"blank_before_word", " buy,1", {}},
    FilterCase{"blank_before_comma", "buy ,1", {}},
    FilterCase{"blank_after_comma_kept_trailing_trimmed", "buy, 1 ", {"buy, 1"}},
    FilterCase{"three_fields", "buy,1,2", {}},
    FilterCase{"one_field", "buy", {}},
    FilterCase{"empty_first_field", ",1", {}},
    FilterCase{"empty_number_field", "buy,", {}},
    FilterCase{"exponent", "closelongshort,-2.5e3", {"closelongshort,-2.5e3"}},
    FilterCase{"nan", "sell,nan", {"sell,nan"}},
    FilterCase{"minus_infinity", "long,-Infinity", {"long,-Infinity"}},
    FilterCase{"incomplete_word", "short,infinit", {}},
    FilterCase{"hexadecimal", "buy,0x10", {}},
    FilterCase{"underscore_kept", "buy,1_000", {"buy,1_000"}},
    FilterCase{"double_underscore", "buy,1__0", {}},
    FilterCase{"leading_underscore", "buy,_1", {}},
    FilterCase{"trailing_underscore", "buy,1_", {}},
    FilterCase{"lone_point", "buy,.", {}},
    FilterCase{"trailing_point", "buy,1.", {"buy,1."}},
    FilterCase{"leading_point", "buy,.5", {"buy,.5"}},
    FilterCase{"blank_between_digits", "buy,1 000", {}},
    FilterCase{"huge_exponent", "sell,1e999", {"sell,1e999"}},
    FilterCase{"arabic_indic_digits", "sell,\u0661\u0662", {"sell,\u0661\u0662"}},
    FilterCase{"unicode_minus_sign", "sell,\u22121", {}},
    FilterCase{"carriage_return_trimmed", "buy,1\r", {"buy,1"}},
    FilterCase{"no_break_space_trimmed", "buy,1\u00a0", {"buy,1"}},
    FilterCase{"unit_separator", "buy,1\x1f", {}},
    FilterCase{"line_separator_joins_lines", "buy,1\u2028sell,2", {}},
    FilterCase{"every_action_word",
               "long,1\nshort,1\ncloselongshort,1\nbuy,1\nsell,1\ncloebuy,1\nclosebuy,1\nclosesell,1",
               {"long,1", "short,1", "closelongshort,1", "buy,1", "sell,1", "closebuy,1", "closesell,1"}},
    FilterCase{"word_with_trailing_blank", "buy ,1", {}},
    FilterCase{"fullwidth_comma", "buy\uff0c1", {}},
    FilterCase{"semicolon", "buy;1", {}},
    FilterCase{"tab_after_comma_kept", "sell,\t2", {"sell,\t2"}},
    FilterCase{"carriage_return_after_comma_kept", "sell,\r2", {"sell,\r2"}},
    FilterCase{"zero_width_space_is_no_white_space", "buy,1\u200b", {}},
    FilterCase{"byte_order_mark_is_no_white_space", "buy,\ufeff1", {}},
    FilterCase{"next_line_stays_inside_and_trims", "buy,1\u0085", {"buy,1"}},
    FilterCase{"form_feed_does_not_cut", "buy,1\fsell,2", {}},
    FilterCase{"number_kept_as_read", "sell,+007.50E-01", {"sell,+007.50E-01"}},
    FilterCase{"ideographic_space_trimmed", "buy,2\u3000", {"buy,2"}},
    FilterCase{"invalid_bytes_in_number", "buy,1\xff", {}},
    FilterCase{"invalid_bytes_in_other_lines", "\xc3\nbuy,1\n\xff\xfe,2", {"buy,1"}}
));

// Empty lines have no comma and so no two fields; they yield an empty list, not a list of empty
// strings.
TEST(TradeFilter, EmptyTextAndLineFeedsOnly)
{
    EXPECT_TRUE(scan::extract_valid_trades("").empty());
    EXPECT_TRUE(scan::extract_valid_trades("\n\n\n").empty());
}

// The result follows the order of the text, not that of `valid_trades`, where "buy" stands before
// "sell".
TEST(TradeFilter, KeepsOrderAndDropsOtherLines)
{
    EXPECT_EQ(scan::extract_valid_trades("sell,2\nfoo\nbuy,1"), (Lines{"sell,2", "buy,1"}));
}

TEST(TradeFilter, DuplicatesStay)
{
    EXPECT_EQ(scan::extract_valid_trades("buy,1\nbuy,1"), (Lines{"buy,1", "buy,1"}));
}

// Cutting at the line feed leaves the carriage return at the end of each line, where it is trimmed
// as white space: "sell,2\r" becomes "sell,2". The last line has no line end at all and must still
// be kept.
TEST(TradeFilter, CarriageReturnLineEndsGiveTheSameLines)
{
    const std::string lf = "Alert\nsell,2\nbuy, 0.5\nclosebuy,1e3";
    const std::string crlf = "Alert\r\nsell,2\r\nbuy, 0.5\r\nclosebuy,1e3";
    EXPECT_EQ(scan::extract_valid_trades(crlf), scan::extract_valid_trades(lf));
    EXPECT_EQ(scan::extract_valid_trades(crlf), (Lines{"sell,2", "buy, 0.5", "closebuy,1e3"}));
}

TEST(TradeFilter, EmptyLinesBetweenTradeLines)
{
    EXPECT_EQ(scan::extract_valid_trades("\nbuy,1\n\n\nsell,2\n"), (Lines{"buy,1", "sell,2"}));
}

// The last number has 100000 digits and an exponent just as long, far beyond what a double can
// hold. It must pass on its form alone and come back unshortened.
TEST(TradeFilter, VeryLongNumberAndManyLines)
{
    const std::string digits(100000, '7');
    std::string text;
    // Gives "buy,0" to "buy,999" at indexes 0 to 999; with the long line after them that makes
    // 1001 kept lines.
    for (int i = 0; i < 1000; ++i)
        text += "buy," + std::to_string(i) + "\n";
    text += "sell," + digits + "e" + digits;
    const Lines kept = scan::extract_valid_trades(text);
    ASSERT_EQ(kept.size(), 1001u);
    EXPECT_EQ(kept[999], "buy,999");
    EXPECT_EQ(kept.back(), "sell," + digits + "e" + digits);
}

// Pins the exact words and their order. A word added to `valid_trades` has to be added here too,
// and belongs in the every_action_word case above.
TEST(TradeFilter, ActionWordsInTheirOrder)
{
    const std::vector<std::string_view> expected = {"long", "short", "closelongshort", "buy", "sell",
                                                    "closebuy", "closesell"};
    EXPECT_EQ(scan::valid_trades, expected);
}

// The field is a std::string rather than a C string, so that it can carry a zero byte, as the last
// white-space case does.
struct NumberCase {
    std::string field;
    bool is_number;
};

// Shown in test names and failures: the field in quoted notation, so that
// control characters and stray bytes stay readable.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << text::quoted(c.field) << (c.is_number ? " passes" : " fails");
}

class NumberTest : public testing::TestWithParam<NumberCase> {};

// Tests the number field alone, without the comma and action word that the filter also demands.
TEST_P(NumberTest, Verdict)
{
    EXPECT_EQ(scan::is_number(GetParam().field), GetParam().is_number) << text::quoted(GetParam().field);
}

// At least one digit must stand before or after the point, and at least one in the exponent if
// there is an "e": "5.e3" passes, while ".e1" and "1e+" fail. The number takes at most one sign,
// directly in front, and there are no base prefixes, type suffixes or digit separators such as the
// apostrophe.
INSTANTIATE_TEST_SUITE_P(Decimal, NumberTest, testing::Values(
    NumberCase{"0", true}, NumberCase{"5", true}, NumberCase{"5.", true}, NumberCase{".5", true},
    NumberCase{"05.25", true}, NumberCase{"-0", true}, NumberCase{"+1", true},
    NumberCase{"1e5", true}, NumberCase{"1E5", true}, NumberCase{"1e+5", true}, NumberCase{"1e-5", true},
    NumberCase{".5e-3", true}, NumberCase{"5.e3", true},
    NumberCase{"", false}, NumberCase{"+", false}, NumberCase{"-", false}, NumberCase{".", false},
    NumberCase{"+.", false}, NumberCase{"-.e1", false}, NumberCase{".e1", false},
    NumberCase{"1..2", false}, NumberCase{"1.2.3", false}, NumberCase{"--1", false}, NumberCase{"+-1", false},
    NumberCase{"1-", false}, NumberCase{"1e", false}, NumberCase{"1e+", false}, NumberCase{"1e1.5", false},
    NumberCase{"1e1e1", false}, NumberCase{"e5", false}, NumberCase{"1d5", false}, NumberCase{"1f", false},
    NumberCase{"0x10", false}, NumberCase{"0b1", false}, NumberCase{"1,5", false}, NumberCase{"1'000", false},
    NumberCase{"1 e5", false}, NumberCase{"1e 5", false}, NumberCase{"- 1", false}, NumberCase{"1 000", false}
));

// Size never matters, only form. "1e999" is above the range of a double and "1e-999" below it, yet
// both pass, so a conversion that reports a range error must not be taken as a failed test.
INSTANTIATE_TEST_SUITE_P(Size, NumberTest, testing::Values(
    NumberCase{"1e999", true}, NumberCase{"1e-999", true}, NumberCase{"-1e99999999999999999999999", true},
    NumberCase{"123456789012345678901234567890123456789012345678901234567890.5", true},
    NumberCase{"0.000000000000000000000000000000000000000000000000000000000000001e-400", true}
));

// An underscore needs a digit directly on both sides: "1_0.5e1_0" passes, but in "1_.5" a point
// follows and in "1e_5" a letter precedes. Digits of other scripts count as neighbours; the
// superscript two in the last case does not, as it is no decimal digit.
INSTANTIATE_TEST_SUITE_P(Underscores, NumberTest, testing::Values(
    NumberCase{"1_000", true}, NumberCase{"1_0.5e1_0", true}, NumberCase{"1_2_3", true},
    NumberCase{"1e1_0", true}, NumberCase{"-1_0", true}, NumberCase{"\u0661_\u0662", true},
    NumberCase{"1__0", false}, NumberCase{"_1", false}, NumberCase{"1_", false}, NumberCase{"1_.5", false},
    NumberCase{"1._5", false}, NumberCase{"1_e5", false}, NumberCase{"1e_5", false}, NumberCase{"1e5_", false},
    NumberCase{"1e+_5", false}, NumberCase{"-_1", false}, NumberCase{" _1", false}, NumberCase{"1_ ", false},
    NumberCase{"_", false}, NumberCase{"in_f", false}, NumberCase{"1_\u00b2", false}
));

INSTANTIATE_TEST_SUITE_P(Words, NumberTest, testing::Values(
    NumberCase{"inf", true}, NumberCase{"INF", true}, NumberCase{"iNf", true}, NumberCase{"infinity", true},
    NumberCase{"InFiNiTy", true}, NumberCase{"nan", true}, NumberCase{"NaN", true}, NumberCase{"NAN", true},
    NumberCase{"-nan", true}, NumberCase{"+inf", true}, NumberCase{"-Infinity", true},
    NumberCase{"infinit", false}, NumberCase{"infinityy", false}, NumberCase{"in", false},
    NumberCase{"nan(1)", false}, NumberCase{"nanx", false}, NumberCase{"1nan", false}, NumberCase{"inf1", false},
    NumberCase{"--inf", false}, NumberCase{"- inf", false}, NumberCase{"infinity ", true},
    NumberCase{"\u0130nf", false},      // capital I with a dot above
    NumberCase{"\u0131nf", false},      // dotless i
    NumberCase{"\uff49nf", false},      // fullwidth i
    NumberCase{"i\u200bnf", false}      // a zero-width space inside
));

// Decimal digits of any script pass, also mixed within one number, but other characters with a
// numeric value, such as superscripts, fractions and Roman numerals, do not. Signs, the point and
// the exponent letter must be ASCII. Malformed UTF-8 gives a plain false, not an exception.
INSTANTIATE_TEST_SUITE_P(Digits, NumberTest, testing::Values(
    NumberCase{"\u0661\u0662", true},                // Arabic-Indic
    NumberCase{"\u06f1.\u06f5", true},               // extended Arabic-Indic
    NumberCase{"\u0967\u0968e\u0969", true},         // Devanagari, in the exponent too
    NumberCase{"\uff11\uff12.\uff15", true},         // fullwidth
    NumberCase{"\u0e51", true},                      // Thai
    NumberCase{"\U0001d7cf", true},                  // mathematical bold one, outside the BMP
    NumberCase{"\U000104a1", true},                  // Osmanya one, outside the BMP
    NumberCase{"1\u0662", true},                     // scripts may mix
    NumberCase{"\u00b9", false},                     // superscript one
    NumberCase{"2\u00b2", false},                    // superscript two after a digit
    NumberCase{"\u2081", false},                     // subscript one
    NumberCase{"\u00bd", false},                     // vulgar fraction one half
    NumberCase{"\u2160", false},                     // Roman numeral one
    NumberCase{"\u4e00", false},                     // ideographic one
    NumberCase{"\u2460", false},                     // circled one
    NumberCase{"\uff0b1", false},                    // fullwidth plus sign
    NumberCase{"\u22121", false},                    // minus sign
    NumberCase{"1\uff0e5", false},                   // fullwidth full stop
    NumberCase{"1\u066b5", false},                   // Arabic decimal separator
    NumberCase{"1\uff45" "5", false},                // fullwidth e as the exponent letter
    NumberCase{"\xd9", false},                       // a cut-off sequence
    NumberCase{"1\xff", false},                      // a byte that is never UTF-8
    NumberCase{"\xed\xa0\x80", false}                // an encoded surrogate
));

// Unicode white space is ignored at both ends, but something must remain between. U+001C to U+001F
// are not white space here, although the scan cycle's blank test counts U+001C and U+001F as
// blank. Literals such as "\x1c" "1" are split because a hex escape would swallow the digit after
// it. The last case passes its length, since a C string would end at the zero byte and leave an
// empty field.
INSTANTIATE_TEST_SUITE_P(WhiteSpace, NumberTest, testing::Values(
    NumberCase{" 1", true}, NumberCase{"1 ", true}, NumberCase{"\t\v\f\r 1 \r\f\v\t", true},
    NumberCase{"\u00851\u0085", true}, NumberCase{"\u00a01\u00a0", true}, NumberCase{"\u16801", true},
    NumberCase{"\u2000\u200a1", true}, NumberCase{"\u20281\u2029", true}, NumberCase{"\u202f1\u205f", true},
    NumberCase{"\u30001\u3000", true}, NumberCase{" -1.5e3 ", true}, NumberCase{" nan ", true},
    NumberCase{" ", false}, NumberCase{"\t\u3000", false},
    NumberCase{"\x1c" "1", false}, NumberCase{"\x1d" "1", false}, NumberCase{"1\x1e", false},
    NumberCase{"1\x1f", false},
    NumberCase{"\u200b1", false},     // zero-width space
    NumberCase{"\ufeff1", false},     // byte-order mark
    NumberCase{"1\u00ad", false},     // soft hyphen
    NumberCase{std::string("\0" "1", 2), false}
));

} // namespace
