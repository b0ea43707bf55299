#pragma once
// The connect step: the command file emptied and 42 extra files written
// beside it, each with a fresh random text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The names of the 42 extra files, in the order they are written. Empty
// until start-up assigns extra_file_names(); nothing changes it afterwards.
extern std::vector<std::string> file_names;

// The fixed list that start-up assigns to file_names.
std::vector<std::string> extra_file_names();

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

// The command of every setup window's "Kết nối EA" button. Reads
// scan::file_path as it is now: with no folder chosen it only prints a line.
// Otherwise it empties the command file, writes the extra files into the
// folder that holds it, one at a time in list order, and prints a line
// before and after the extra files. The first file that cannot be opened,
// written or closed ends the step with bridge::SystemError (wrapped in a
// context naming the file); every file opened is closed by then, and the
// files before it stay written. Never creates a folder or deletes a file.
void create_file();

} // namespace setup
