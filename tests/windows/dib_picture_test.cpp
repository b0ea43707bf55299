// The GDI picture's conversion: bottom-up rows of blue, green, red, each
// padded to 4 bytes, into top-down RGB rows of the piece that was asked for.

#include "platform/windows/dib_picture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::ScreenRect;
using platform::windows::DibPicture;
using platform::windows::dib_row_bytes;
using platform::windows::piece_of_picture;

// The colour of the screen pixel (x, y): every pixel different, and its
// three channels different from each other.
std::uint8_t red(long long x, long long y) { return static_cast<std::uint8_t>(10 * x + y); }
std::uint8_t green(long long x, long long y) { return static_cast<std::uint8_t>(100 + x + 7 * y); }
std::uint8_t blue(long long x, long long y) { return static_cast<std::uint8_t>(200 - x - 3 * y); }

// A DIB as GDI fills it, padding bytes set to a value no pixel uses here.
std::vector<std::uint8_t> make_dib(int width, int height)
{
    const std::size_t row = dib_row_bytes(width);
    std::vector<std::uint8_t> bits(row * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = bits.data() + row * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = blue(x, y);
            line[3 * x + 1] = green(x, y);
            line[3 * x + 2] = red(x, y);
        }
    }
    return bits;
}

TEST(DibPicture, RowsArePaddedToFourBytes)
{
    const std::pair<int, std::size_t> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}, {1366, 4100}};
    for (auto [width, bytes] : cases)
        EXPECT_EQ(dib_row_bytes(width), bytes) << width;
}

TEST(DibPicture, TheWholePictureComesOutTopDownInRgb)
{
    for (int width : {1, 2, 3, 4, 5, 7}) {
        const int height = 3;
        std::vector<std::uint8_t> bits = make_dib(width, height);
        platform::ScreenPart part = piece_of_picture(DibPicture{width, height, bits.data()}, {0, 0, width, height});
        EXPECT_EQ(part.picture.right, width);
        EXPECT_EQ(part.picture.bottom, height);
        ASSERT_EQ(part.rgb.size(), static_cast<std::size_t>(width * height * 3)) << width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &part.rgb[static_cast<std::size_t>((y * width + x) * 3)];
                EXPECT_EQ(p[0], red(x, y)) << width << " " << x << "," << y;
                EXPECT_EQ(p[1], green(x, y));
                EXPECT_EQ(p[2], blue(x, y));
            }
    }
}

struct PieceCase {
    ScreenRect wanted;
    ScreenRect piece;
};

TEST(DibPicture, OnlyThePartOnTheScreenIsCut)
{
    const int width = 5, height = 4;
    std::vector<std::uint8_t> bits = make_dib(width, height);
    const PieceCase cases[] = {
        {{1, 1, 4, 3}, {1, 1, 4, 3}},
        {{-3, -2, 2, 2}, {0, 0, 2, 2}},       // past the left and top edges
        {{3, 2, 9, 7}, {3, 2, 5, 4}},         // past the right and bottom edges
        {{-10, -10, 20, 20}, {0, 0, 5, 4}},   // around the whole screen
        {{6, 0, 9, 4}, {5, 0, 5, 4}},         // wholly right of it: empty
        {{-9, -9, -1, -1}, {0, 0, 0, 0}},     // wholly above and left: empty
        {{0, 4, 5, 8}, {0, 4, 5, 4}},         // wholly below: empty
    };
    for (const PieceCase& c : cases) {
        platform::ScreenPart part = piece_of_picture(DibPicture{width, height, bits.data()}, c.wanted);
        EXPECT_EQ(part.piece.left, c.piece.left);
        EXPECT_EQ(part.piece.top, c.piece.top);
        EXPECT_EQ(part.piece.right, c.piece.right);
        EXPECT_EQ(part.piece.bottom, c.piece.bottom);
        const long long w = c.piece.right - c.piece.left, h = c.piece.bottom - c.piece.top;
        ASSERT_EQ(part.rgb.size(), static_cast<std::size_t>(w * h * 3));
        for (long long y = 0; y < h; ++y)
            for (long long x = 0; x < w; ++x) {
                const std::uint8_t* p = &part.rgb[static_cast<std::size_t>((y * w + x) * 3)];
                EXPECT_EQ(p[0], red(c.piece.left + x, c.piece.top + y));
                EXPECT_EQ(p[1], green(c.piece.left + x, c.piece.top + y));
                EXPECT_EQ(p[2], blue(c.piece.left + x, c.piece.top + y));
            }
    }
}

} // namespace
