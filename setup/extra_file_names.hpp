#pragma once
// The names of the extra files that the connect step writes beside the
// command file.

#include <string>
#include <vector>

namespace setup {

// The names of the 42 extra files, in the order they are written. Empty
// until start-up assigns extra_file_names(); nothing changes it afterwards.
extern std::vector<std::string> file_names;

// The fixed list that start-up assigns to file_names.
std::vector<std::string> extra_file_names();

} // namespace setup
