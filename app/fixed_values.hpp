#pragma once
// The bridge's fixed values. The shipped program has no setting that
// changes them; only a test build of the program may compile it with other
// values (a stand-in engine, a short scan delay).

#include "platform/engine_path.hpp"

#ifndef BRIDGE_SCAN_DELAY_MS
#define BRIDGE_SCAN_DELAY_MS 5000
#endif

namespace app {

struct FixedValues {
    const char* tesseract_cmd;
    int scan_delay_ms;
    int reset_delay_ms;
    int clear_delay_ms;
};

inline FixedValues fixed_values()
{
#ifdef BRIDGE_TESSERACT_CMD
    const char* engine = BRIDGE_TESSERACT_CMD;
#else
    const char* engine = platform::default_tesseract_cmd;
#endif
    return FixedValues{engine, BRIDGE_SCAN_DELAY_MS, 12000, 180000};
}

} // namespace app
