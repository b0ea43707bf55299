#pragma once
// The bridge's fixed values. The shipped program has no setting that
// changes them; it links app/fixed_values.cpp. A test build of the program
// links a values file of its own instead (a stand-in engine, a short scan
// delay), as the platform layer links one body per platform.

namespace app {

struct FixedValues {
    const char* tesseract_cmd;
    int scan_delay_ms;
    int reset_delay_ms;
    int clear_delay_ms;
};

// The values this program was linked with.
FixedValues fixed_values();

} // namespace app
