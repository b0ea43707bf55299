#pragma once
// Start-up: the outside components made ready, the global state given its
// first values, the capture frame built, the three timers armed, and the
// event loop run until the frame is closed.

#include "app/fixed_values.hpp"

namespace app {

// Returns the process's exit status: 0 when the frame was closed, 1 after
// a start-up error (reported on standard error, no window shown).
int run(const char* argv0, const FixedValues& values);

} // namespace app
