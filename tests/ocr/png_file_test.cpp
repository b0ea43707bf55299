// The PNG form of a captured image, read back with libpng.

#include "core/error.hpp"
#include "platform/files.hpp"
#include "scan/png_file.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <png.h>

using testing_support::ScratchFolder;

namespace {

// Fills the buffer with bytes computed from their index alone, so two calls with the same size
// give equal images and neighbouring bytes differ. The cast keeps the low eight bits: index 1
// gives 7919 >> 3 = 989, stored as 221, and index 2 gives 1979, stored as 187.
scan::RgbImage pattern(int width, int height)
{
    scan::RgbImage image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    return image;
}

// Reads the PNG in libpng's two steps: the first parses the header and fills in the size, the
// second writes the pixels. Data that libpng refuses throws and so ends the calling test, while a
// wrong size is only recorded and decoding goes on with the size the header gave.
std::vector<std::uint8_t> decoded_pixels(const std::string& bytes, int width, int height)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw std::runtime_error(png.message);
    EXPECT_EQ(png.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(png.height, static_cast<png_uint_32>(height));
    // Must come after the header is read, which sets the format to the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it. With RGB a 3x2 image needs 3 * 2 * 3 = 18 bytes.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows without padding, the layout the pixel comparison needs.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error(png.message);
    return pixels;
}

TEST(PngFile, HeaderSaysEightBitRgbWithoutAlpha)
{
    std::string bytes = scan::encode_png(pattern(300, 150));
    // Signature (8), chunk length (4), chunk type (4), header data (13) and checksum (4) make 33
    // bytes; the fixed offsets below rely on them being there.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    // The length is given because the literal holds zero bytes. Sizes are stored high byte first:
    // 0x012c is 300 and 0x96 is 150.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x01\x2c\0\0\0\x96", 8)); // 300 x 150
    EXPECT_EQ(static_cast<int>(bytes[24]), 8); // bit depth
    EXPECT_EQ(static_cast<int>(bytes[25]), 2); // colour type: RGB
    EXPECT_EQ(static_cast<int>(bytes[28]), 0); // not interlaced
}

TEST(PngFile, PixelsSurviveExactly)
{
    // Besides an ordinary size, these cover a single pixel, a row of 9 bytes, a single row and a
    // single column.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {300, 150}, {1280, 1}, {1, 800}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        scan::RgbImage image = pattern(width, height);
        EXPECT_EQ(decoded_pixels(scan::encode_png(image), width, height), image.pixels);
    }
}

TEST(PngFile, WritesAndClosesTheFile)
{
    ScratchFolder folder;
    scan::RgbImage image = pattern(4, 4);
    platform::OutputFile file(folder.file("a.PNG"), platform::OutputFile::Mode::CreateNew);
    scan::write_png(image, file);
    // The file object is still alive here, so it was write_png that closed it and not the
    // destructor.
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(decoded_pixels(testing_support::read_file(folder.file("a.PNG")), 4, 4), image.pixels);
}

TEST(PngFile, ImagesWithoutAPngForm)
{
    scan::RgbImage short_buffer(2, 2);
    // A 2x2 image needs 12 bytes; taking one away leaves 11, so buffer and size disagree.
    short_buffer.pixels.pop_back();
    struct Case {
        scan::RgbImage image;
        std::string what;
    };
    const Case cases[] = {
        {scan::RgbImage(0, 5), "cannot write image file '/x/a.PNG' (an image of 0x5 pixels has no PNG form)"},
        {scan::RgbImage(5, 0), "cannot write image file '/x/a.PNG' (an image of 5x0 pixels has no PNG form)"},
        {short_buffer, "cannot write image file '/x/a.PNG' (an image of 2x2 pixels holds 11 bytes instead of 12)"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use one file name, so the mode has to accept a file left by the case before.
        platform::OutputFile file(folder.file("a.PNG"), platform::OutputFile::Mode::CreateOrTruncate);
        try {
            // The message names the file; the folder part is replaced to keep the table readable.
            scan::write_png(c.image, file);
            ADD_FAILURE() << "written";
        } catch (const bridge::SystemError& error) {
            std::string what = error.what();
            what.replace(what.find(folder.str()), folder.str().size(), "/x");
            // No system call failed, so there is no system text and no
            // error number.
            EXPECT_EQ(error.error_number(), 0);
            EXPECT_EQ(what, c.what);
        }
    }
}

TEST(PngFile, ALibpngFailureIsReportedNotCrashed)
{
    // libpng refuses rows wider than its limit of 1,000,000 pixels in
    // png_set_IHDR, through its error callback.
    scan::RgbImage wide(1000001, 1);
    try {
        scan::encode_png(wide);
        ADD_FAILURE() << "encoded";
    } catch (const bridge::SystemError& error) {
        // The buffer matches the width, so the size check passes and the refusal is libpng's own,
        // with no system error number to give.
        EXPECT_EQ(error.error_number(), 0);
        EXPECT_STREQ(error.what(), "cannot encode the image as PNG (libpng: Invalid IHDR data)");
    }
}

} // namespace
