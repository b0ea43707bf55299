#pragma once
// The captured image as a PNG file for the OCR engine: 8 bits per channel,
// colour type 2 (RGB), no alpha, not interlaced.

#include "platform/files.hpp"
#include "scan/image.hpp"

#include <string>

namespace scan {

// The PNG bytes of `image`. Throws bridge::SystemError (with no error
// number: no system call failed) for an image that PNG cannot hold (no
// pixels, or a pixel buffer of the wrong size) and std::bad_alloc when
// memory runs out.
std::string encode_png(const RgbImage& image);

// Writes the PNG bytes of `image` to `file` and closes it. Throws
// bridge::SystemError naming the file's path for any failure.
void write_png(const RgbImage& image, platform::OutputFile& file);

} // namespace scan
