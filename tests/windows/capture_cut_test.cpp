// The capture as the scan sees it, on a synthetic screen: a 24-bit
// bottom-up DIB of an odd width (so every row carries padding) goes through
// the Windows conversion and the scan's cut, and whatever lies off the
// screen comes out black.
//
// This program brings its own platform::grab_primary_screen, which hands
// the synthetic DIB to the same conversion that the GDI capture uses; the
// GDI one (capture.cpp) is therefore left out of the link.

#include "platform/capture.hpp"
#include "platform/windows/dib_picture.hpp"
#include "scan/capture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int screen_width = 7;
constexpr int screen_height = 5;

std::uint8_t red(long long x, long long y) { return static_cast<std::uint8_t>(1 + 10 * x + y); }
std::uint8_t green(long long x, long long y) { return static_cast<std::uint8_t>(100 + x + 7 * y); }
std::uint8_t blue(long long x, long long y) { return static_cast<std::uint8_t>(200 - x - 3 * y); }

std::vector<std::uint8_t> synthetic_screen()
{
    const std::size_t row = platform::windows::dib_row_bytes(screen_width);
    std::vector<std::uint8_t> bits(row * screen_height, 0x55);
    for (int y = 0; y < screen_height; ++y) {
        std::uint8_t* line = bits.data() + row * static_cast<std::size_t>(screen_height - 1 - y);
        for (int x = 0; x < screen_width; ++x) {
            line[3 * x] = blue(x, y);
            line[3 * x + 1] = green(x, y);
            line[3 * x + 2] = red(x, y);
        }
    }
    return bits;
}

int grabs = 0;

} // namespace

namespace platform {

void prepare_screen_capture(void*)
{
}

ScreenPart grab_primary_screen(const ScreenRect& wanted)
{
    ++grabs;
    static const std::vector<std::uint8_t> bits = synthetic_screen();
    return windows::piece_of_picture(windows::DibPicture{screen_width, screen_height, bits.data()}, wanted);
}

} // namespace platform

namespace {

struct Frame {
    int x, y, width, height;
};

void expect_image_of(const Frame& f)
{
    grabs = 0;
    scan::RgbImage image = scan::capture_screen_area(f.x, f.y, f.width, f.height);
    EXPECT_EQ(grabs, 1);
    ASSERT_EQ(image.width, f.width);
    ASSERT_EQ(image.height, f.height);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(f.width * f.height * 3));
    for (int row = 0; row < f.height; ++row)
        for (int column = 0; column < f.width; ++column) {
            const long long sx = f.x + column, sy = f.y + row;
            const bool on_screen = sx >= 0 && sx < screen_width && sy >= 0 && sy < screen_height;
            const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((row * f.width + column) * 3)];
            const std::uint8_t expected[3] = {on_screen ? red(sx, sy) : std::uint8_t{0},
                                              on_screen ? green(sx, sy) : std::uint8_t{0},
                                              on_screen ? blue(sx, sy) : std::uint8_t{0}};
            ASSERT_EQ(p[0], expected[0]) << "frame " << f.x << "," << f.y << " pixel " << column << "," << row;
            ASSERT_EQ(p[1], expected[1]) << "frame " << f.x << "," << f.y << " pixel " << column << "," << row;
            ASSERT_EQ(p[2], expected[2]) << "frame " << f.x << "," << f.y << " pixel " << column << "," << row;
        }
}

TEST(CaptureCut, AFrameOnTheScreenGetsExactlyItsPixels)
{
    expect_image_of({0, 0, screen_width, screen_height});
    expect_image_of({1, 1, 3, 3});
    expect_image_of({2, 0, 5, 1});
    expect_image_of({6, 4, 1, 1});
}

TEST(CaptureCut, WhatLiesPastTheLeftOrTopEdgeIsBlack)
{
    expect_image_of({-2, 0, 4, 3});
    expect_image_of({0, -3, 3, 4});
    expect_image_of({-1, -1, 9, 7}); // all round the screen
}

TEST(CaptureCut, WhatLiesPastTheRightOrBottomEdgeIsBlack)
{
    expect_image_of({5, 1, 5, 2});
    expect_image_of({1, 3, 3, 4});
}

TEST(CaptureCut, AFrameWhollyOffTheScreenIsAllBlack)
{
    expect_image_of({-300, 10, 300, 150}); // on a monitor left of the primary one
    expect_image_of({7, 0, 3, 2});
    expect_image_of({0, 5, 3, 2});
    expect_image_of({-5, -5, 5, 5});
}

} // namespace
