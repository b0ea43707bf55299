#pragma once
// A captured image: 8 bits each of red, green and blue, rows top-down, no
// alpha, no padding.

#include <cstdint>
#include <vector>

namespace scan {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 3 bytes

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3, 0) {}
};

} // namespace scan
