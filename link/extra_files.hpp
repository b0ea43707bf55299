#pragma once
// The connect step: the command file emptied and 42 extra files written
// beside it.

#include <string>
#include <vector>

namespace setup {

// The names of the 42 extra files, in the order they are written. Start-up
// sets it.
extern std::vector<std::string> file_names;

// The fixed list that start-up assigns to file_names.
std::vector<std::string> extra_file_names();

// Start-up: seeds the process-wide random generator once from the
// operating system's randomness source.
void seed_random_generator();

// 100 characters drawn uniformly from the 95 printable ASCII characters.
std::string generate_random_content();

// The command of a setup window's "Kết nối EA" button.
void create_file();

} // namespace setup
