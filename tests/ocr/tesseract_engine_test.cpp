// recognize_text with the real engine on rendered trade lines.

#include "platform/engine_path.hpp"
#include "scan/ocr.hpp"
#include "scan/temp_folder.hpp"
#include "scoped_env.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Black text on white, drawn by ImageMagick and handed over as raw RGB
// bytes, so that the image reaches recognize_text as a capture would.
scan::RgbImage rendered_lines(int width, int height)
{
    const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height)
        + " xc:white -font DejaVu-Sans -pointsize 24 -fill black"
          " -annotate +10+40 'buy,0.01' -annotate +10+80 'sell,2.5' -annotate +10+120 'closebuy,1'"
          " -depth 8 rgb:-";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        throw std::runtime_error("cannot run convert");
    scan::RgbImage image(width, height);
    std::size_t got = std::fread(image.pixels.data(), 1, image.pixels.size(), pipe.get());
    if (got != image.pixels.size())
        throw std::runtime_error("convert gave " + std::to_string(got) + " bytes");
    return image;
}

TEST(TesseractEngine, ReadsRenderedTradeLines)
{
    ocr_tests::ScopedEnv env_;
    testing_support::ScratchFolder temp;
    env_.set("TMPDIR", temp.str());
    scan::forget_temp_folder();
    scan::tesseract_cmd = platform::default_tesseract_cmd;

    std::string text = scan::recognize_text(rendered_lines(300, 150));
    for (const char* line : {"buy,0.01\n", "sell,2.5\n", "closebuy,1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    scan::forget_temp_folder();
}

} // namespace
