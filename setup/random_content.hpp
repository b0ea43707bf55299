#pragma once
// The random text of one extra file.

#include <cstddef>
#include <string>
#include <string_view>

namespace setup {

// The characters an extra file is made of, in the order the random draws
// index them: a-z, A-Z, 0-9, the ASCII punctuation in ascending code order,
// then the blank. Every printable ASCII character exactly once.
inline constexpr std::string_view random_alphabet =
    "abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789"
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
    " ";

// The number of characters in one extra file.
inline constexpr std::size_t random_content_length = 100;

// Start-up: seeds the process-wide random generator from the operating
// system's randomness source. Only the first call seeds; the generator is
// never seeded again, so its sequence runs on for the whole process.
// Throws whatever std::random_device throws when the source is missing.
void seed_random_generator();

// 100 characters of random_alphabet, each drawn independently and
// uniformly from the process-wide generator.
std::string generate_random_content();

} // namespace setup
