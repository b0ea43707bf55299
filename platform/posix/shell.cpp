#include "platform/shell.hpp"

#include <cstdlib>

namespace platform {

void clear_console() noexcept
{
    // The shell's outcome is not looked at: without a terminal the command
    // does nothing useful, and that is no error.
    int status = std::system("clear");
    (void)status;
}

} // namespace platform
