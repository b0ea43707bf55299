// The fixed values of a test build of the program: the engine and the scan
// delay come from the build's compile definitions (bridge_test_build in
// tests/CMakeLists.txt), the other two are the shipped program's.

#include "app/fixed_values.hpp"

#include "platform/engine_path.hpp"

namespace app {

FixedValues fixed_values()
{
    return FixedValues{BRIDGE_TEST_ENGINE, BRIDGE_TEST_SCAN_DELAY_MS, 12000, 180000};
}

} // namespace app
