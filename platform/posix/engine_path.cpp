/*
 * Fixes the absolute path where the Tesseract program is expected.
 */
#include "platform/engine_path.hpp"

namespace platform {

const char* const default_tesseract_cmd = "/usr/bin/tesseract";

} // namespace platform
