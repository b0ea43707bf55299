// The screen capture on Windows: the primary screen's device context
// copied into a 24-bit DIB section with a plain SRCCOPY. Without CAPTUREBLT
// the copy leaves layered windows out, and the capture frame is one (its
// opacity makes it layered), so the picture shows what lies beneath it.

#include "platform/capture.hpp"

#include "core/error.hpp"
#include "platform/windows/dib_picture.hpp"
#include "platform/windows/windows_error.hpp"

#include <windows.h>

namespace platform {

namespace {

class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr))
    {
        if (dc_ == nullptr)
            throw windows::last_error("cannot read the screen (GetDC)");
    }
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like))
    {
        if (dc_ == nullptr)
            throw windows::last_error("cannot read the screen (CreateCompatibleDC)");
    }
    ~MemoryDc() { DeleteDC(dc_); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A 24-bit bottom-up DIB section of the screen's size, selected into a
// memory DC for as long as it lives.
class DibSection {
public:
    DibSection(HDC screen, HDC memory, int width, int height) : memory_(memory)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height; // positive: rows bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap_ == nullptr || bits == nullptr)
            throw windows::last_error("cannot read the screen (CreateDIBSection)");
        bits_ = static_cast<const std::uint8_t*>(bits);
        previous_ = SelectObject(memory_, bitmap_);
    }
    ~DibSection()
    {
        if (previous_ != nullptr)
            SelectObject(memory_, previous_);
        DeleteObject(bitmap_);
    }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    const std::uint8_t* bits() const { return bits_; }

private:
    HDC memory_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    const std::uint8_t* bits_ = nullptr;
};

} // namespace

void prepare_screen_capture(void*)
{
    // GDI needs no connection of its own: each capture takes the screen's
    // device context afresh.
}

ScreenPart grab_primary_screen(const ScreenRect& wanted)
{
    // The primary screen's top-left corner is (0, 0) of the screen
    // coordinates; other monitors are not in the picture.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        throw bridge::SystemError("cannot read the screen: it has no size");

    ScreenDc screen;
    MemoryDc memory(screen.get());
    DibSection dib(screen.get(), memory.get(), width, height);
    if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY))
        throw windows::last_error("cannot read the screen (BitBlt)");
    GdiFlush();
    return windows::piece_of_picture(windows::DibPicture{width, height, dib.bits()}, wanted);
}

} // namespace platform
