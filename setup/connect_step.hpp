#pragma once
// The connect step: the command file emptied and 42 extra files written
// beside it, each with a fresh random text.

namespace setup {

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
