#pragma once
// The system shell.

namespace platform {

// Clears the console window: the platform's clear command ("clear" on
// POSIX, "cls" on Windows) run through the system shell and waited for.
// Its outcome is ignored: a clear with no effect is no error.
void clear_console() noexcept;

} // namespace platform
