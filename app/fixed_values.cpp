// The shipped program's fixed values.

#include "app/fixed_values.hpp"

#include "platform/engine_path.hpp"

namespace app {

FixedValues fixed_values()
{
    return FixedValues{platform::default_tesseract_cmd, 5000, 12000, 180000};
}

} // namespace app
