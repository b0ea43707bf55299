// The random content of the extra files: its alphabet, and draws that are
// uniform over it and come from a seeded generator.

#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>

namespace {

TEST(RandomAlphabet, PrintableAsciiOnceEachInDrawOrder)
{
    std::string expected;
    for (char c = 'a'; c <= 'z'; ++c)
        expected += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        expected += c;
    for (char c = '0'; c <= '9'; ++c)
        expected += c;
    for (int c = 0x21; c <= 0x7E; ++c)
        if (!std::isalnum(c))
            expected += static_cast<char>(c);
    expected += ' ';
    ASSERT_EQ(expected.size(), 95u);
    EXPECT_EQ(setup::random_alphabet, expected);
}

TEST(RandomContent, DrawsCoverTheAlphabetUniformly)
{
    setup::seed_random_generator();
    // 950 000 draws: about 10 000 per character, with a standard deviation
    // near 100, so a fair generator stays well inside the bounds below
    // while a character that is never or twice as often drawn does not.
    std::map<char, int> counts;
    for (int i = 0; i < 9500; ++i) {
        std::string content = setup::generate_random_content();
        ASSERT_EQ(content.size(), 100u);
        for (char c : content)
            ++counts[c];
    }
    EXPECT_EQ(counts.size(), 95u);
    for (char c : setup::random_alphabet) {
        EXPECT_GT(counts[c], 9400) << "'" << c << "'";
        EXPECT_LT(counts[c], 10600) << "'" << c << "'";
    }
}

TEST(RandomContent, GeneratorIsSeededFromTheSystem)
{
    // An unseeded Mersenne Twister starts with the same sequence in every
    // run; the seeded one must not.
    std::mt19937 unseeded;
    std::uniform_int_distribution<std::size_t> index(0, setup::random_alphabet.size() - 1);
    std::string fixed_start;
    for (int i = 0; i < 100; ++i)
        fixed_start += setup::random_alphabet[index(unseeded)];

    setup::seed_random_generator();
    EXPECT_NE(setup::generate_random_content(), fixed_start);
}

} // namespace
