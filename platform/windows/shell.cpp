#include "platform/shell.hpp"

#include <cstdlib>

namespace platform {

void clear_console() noexcept
{
    // "cls" is a command of the shell (cmd.exe), not a program, so it runs
    // through _wsystem. Its outcome is not looked at: without a console
    // window it has nothing to clear, and that is no error.
    int status = _wsystem(L"cls");
    (void)status;
}

} // namespace platform
