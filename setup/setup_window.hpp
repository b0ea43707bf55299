#pragma once
// The setup window: where the user chooses the terminal's MQL5 Files folder
// and connects the Expert Advisor.

#include "tk/interp.hpp"

namespace setup {

// The command of the frame's "Start" button: builds one new setup window,
// a child of the main window, on every press.
void open_file_creation_window(tk::Interp& root);

} // namespace setup
