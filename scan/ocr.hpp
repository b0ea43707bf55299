#pragma once
// Text recognition by the Tesseract OCR engine, run as a child program.

#include "scan/image.hpp"

#include <string>

namespace scan {

// The path of the engine's executable. Start-up sets it; every recognition
// reads it afresh.
extern std::string tesseract_cmd;

// Runs the engine on `image` with its default language and options and
// returns the text it wrote, exactly as decoded from UTF-8.
//
// Errors: bridge::TesseractNotFoundError when there is no engine at
// tesseract_cmd; bridge::TesseractError when it ends with a non-zero status;
// bridge::DecodeError for output that is not UTF-8; bridge::SystemError
// for the temporary files. No temporary file outlives the call.
std::string recognize_text(const RgbImage& image);

} // namespace scan
