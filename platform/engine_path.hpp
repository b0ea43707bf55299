#pragma once

namespace platform {

// The fixed path of the OCR engine's executable on this platform.
extern const char* const default_tesseract_cmd;

} // namespace platform
