#include "scan/png_file.hpp"

#include "core/error.hpp"

#include <cstring>
#include <new>
#include <png.h>

namespace scan {

namespace {

// What the libpng callbacks share with the code that called libpng. The
// callbacks run inside libpng's C frames, so they report through this
// state and leave by png_error/longjmp instead of throwing.
struct EncodeState {
    std::string* bytes;
    bool out_of_memory = false;
    char message[256] = {};
};

void on_png_error(png_structp png, png_const_charp message)
{
    auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp)
{
    // libpng's warnings concern ancillary details; the image is still written.
}

void on_png_write(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
    try {
        state->bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        state->out_of_memory = true;
    }
    // Outside the catch block: longjmp must not leave a handler.
    if (state->out_of_memory)
        png_error(png, "out of memory");
}

void on_png_flush(png_structp)
{
}

// libpng leaves this function by longjmp when it fails, so nothing in here
// may own a resource or have a destructor; the caller owns the png structs.
bool run_encoder(png_structp png, png_infop info, const RgbImage& image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fast settings: the file lives for one engine run, so a few more bytes
    // cost less than the time that stronger compression takes.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + row_bytes * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    return true;
}

// The pair of libpng structures, destroyed together.
class PngWriter {
public:
    PngWriter(EncodeState& state)
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_png_error, on_png_warning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
        if (png_ == nullptr || info_ == nullptr) {
            png_destroy_write_struct(&png_, &info_);
            throw std::bad_alloc();
        }
        png_set_write_fn(png_, &state, on_png_write, on_png_flush);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp png() const noexcept { return png_; }
    png_infop info() const noexcept { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The PNG bytes of `image` into `bytes`; otherwise false, with what went
// wrong in `problem`.
bool encode(const RgbImage& image, std::string& bytes, std::string& problem)
{
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    if (image.width <= 0 || image.height <= 0) {
        problem = "an image of " + size + " pixels has no PNG form";
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
    if (image.pixels.size() != expected) {
        problem = "an image of " + size + " pixels holds " + std::to_string(image.pixels.size())
            + " bytes instead of " + std::to_string(expected);
        return false;
    }
    bytes.clear();
    bytes.reserve(expected / 4 + 1024);
    EncodeState state{&bytes};
    PngWriter writer(state);
    if (run_encoder(writer.png(), writer.info(), image))
        return true;
    if (state.out_of_memory)
        throw std::bad_alloc();
    problem = std::string("libpng: ") + state.message;
    return false;
}

} // namespace

std::string encode_png(const RgbImage& image)
{
    std::string bytes;
    std::string problem;
    if (!encode(image, bytes, problem))
        throw bridge::SystemError("cannot encode the image as PNG (" + problem + ")");
    return bytes;
}

void write_png(const RgbImage& image, platform::OutputFile& file)
{
    std::string bytes;
    std::string problem;
    if (!encode(image, bytes, problem))
        throw bridge::SystemError("cannot write image file '" + file.path() + "' (" + problem + ")");
    file.write(bytes);
    file.close();
}

} // namespace scan
