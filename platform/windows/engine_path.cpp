/*
 * Holds the default full path of the Tesseract program on Windows.
 */
#include "platform/engine_path.hpp"

namespace platform {

const char* const default_tesseract_cmd = "C:\\Program Files\\Tesseract-OCR\\tesseract.exe";

} // namespace platform
