// The GDI capture on a real screen: a window of the test's own paints four
// coloured quarters, and the capture of its rectangle, or of one that
// leaves the screen, must show them in place and black beyond the screen.

#include "platform/capture.hpp"
#include "scan/capture.hpp"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The members are ints, not bytes, so a failure message prints them as numbers; a std::uint8_t
// would be streamed as a character.
struct Rgb {
    int r, g, b;
};
constexpr Rgb top_left{200, 30, 40}, top_right{20, 60, 220}, bottom_left{30, 180, 70}, bottom_right{250, 250, 10};
// A row of 41 pixels takes 123 bytes, not a multiple of four, so a capture that kept the padding
// of a 24-bit GDI row would show wrong colours below its first row.
constexpr int quarter = 20; // the window is 2 * quarter + 1 square: an odd width

LRESULT CALLBACK paint_quarters(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, w, l);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // FillRect leaves out the right and bottom edges, so the quarters meet without overlapping.
    // The right and lower ones take the odd pixel: left = 0 fills columns 0 to 19, left = 20 fills
    // 20 to 40.
    const auto fill = [&](int left, int top, Rgb c) {
        RECT r{left, top, left + quarter + (left ? 1 : 0), top + quarter + (top ? 1 : 0)};
        HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill(0, 0, top_left);
    fill(quarter, 0, top_right);
    fill(0, quarter, bottom_left);
    fill(quarter, quarter, bottom_right);
    EndPaint(window, &paint);
    return 0;
}

// Dispatches this thread's messages until the time is up. PeekMessageW returns at once when the
// queue is empty, where GetMessageW would block past the deadline.
void pump_for(DWORD ms)
{
    DWORD until = GetTickCount() + ms;
    while (GetTickCount() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

class PaintedWindow : public ::testing::Test {
protected:
    void show_at(int x, int y)
    {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = paint_quarters;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"bridge_test_quarters";
        // The class stays registered for the life of the process, so in a second test this call
        // fails and the window uses the first registration.
        RegisterClassW(&window_class);
        const int side = 2 * quarter + 1;
        // A popup has no frame, so client pixel 0,0 lies exactly at screen x,y. Topmost keeps
        // ordinary windows from covering the colours.
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"bridge_test_quarters", L"quarters", WS_POPUP, x,
                                  y, side, side, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        // Sends WM_PAINT straight to paint_quarters; the pumping that follows gives the screen
        // time to show the result before it is captured.
        UpdateWindow(window_);
        pump_for(700);
    }
    void TearDown() override
    {
        // The handle is still null when show_at could not create the window.
        if (window_ != nullptr)
            DestroyWindow(window_);
        pump_for(100);
    }
    HWND window_ = nullptr;
};

Rgb pixel(const scan::RgbImage& image, int x, int y)
{
    // Rows run from the top, packed, three bytes a pixel in the order red, green, blue. In a 41
    // wide image pixel 0,20 starts at byte 2460. Nothing checks the range, so callers compare the
    // image's size first.
    const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 3)];
    return {p[0], p[1], p[2]};
}

void expect_colour(const scan::RgbImage& image, int x, int y, Rgb expected)
{
    Rgb got = pixel(image, x, y);
    EXPECT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b)
        << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b << " instead of "
        << expected.r << "," << expected.g << "," << expected.b;
}

TEST_F(PaintedWindow, TheCaptureShowsTheScreenInPlace)
{
    show_at(300, 200);
    scan::RgbImage image = scan::capture_screen_area(300, 200, 2 * quarter + 1, 2 * quarter + 1);
    ASSERT_EQ(image.width, 2 * quarter + 1);
    ASSERT_EQ(image.height, 2 * quarter + 1);
    expect_colour(image, 0, 0, top_left);
    // The last pixel of the first quarter; together with the next check, at column 20, it pins the
    // vertical border to the exact pixel.
    expect_colour(image, quarter - 1, quarter - 1, top_left);
    expect_colour(image, quarter, 0, top_right);
    expect_colour(image, 2 * quarter, 0, top_right);
    expect_colour(image, 0, quarter, bottom_left);
    expect_colour(image, 2 * quarter, 2 * quarter, bottom_right);

    // A piece of it, one pixel in from its corner.
    scan::RgbImage piece = scan::capture_screen_area(300 + quarter - 1, 200 + quarter - 1, 3, 3);
    // The piece starts at the window's pixel 19,19, so its column 0 and row 0 still belong to the
    // first quarters, while columns and rows 1 and 2 are the window's 20 and 21.
    expect_colour(piece, 0, 0, top_left);
    expect_colour(piece, 1, 0, top_right);
    expect_colour(piece, 0, 1, bottom_left);
    expect_colour(piece, 2, 2, bottom_right);
}

TEST_F(PaintedWindow, PastTheTopLeftCornerOfTheScreenIsBlack)
{
    show_at(0, 0);
    scan::RgbImage image = scan::capture_screen_area(-7, -3, 30, 30);
    ASSERT_EQ(image.width, 30);
    ASSERT_EQ(image.height, 30);
    expect_colour(image, 0, 0, {0, 0, 0});
    // Image columns 0 to 6 are screen columns -7 to -1 and rows 0 to 2 are screen rows -3 to -1.
    // These two checks take the last black column and the last black row; the window begins at
    // 7,3.
    expect_colour(image, 6, 29, {0, 0, 0});
    expect_colour(image, 29, 2, {0, 0, 0});
    expect_colour(image, 7, 3, top_left);
    expect_colour(image, 7 + quarter, 3, top_right);
    expect_colour(image, 7, 3 + quarter, bottom_left);
}

TEST(ScreenCapture, PastTheBottomRightCornerIsBlackAndBeyondItAllBlack)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    scan::RgbImage image = scan::capture_screen_area(width - 2, height - 2, 5, 5);
    // Only the 2 by 2 pixels at the top left are on the screen. They show whatever is there, so
    // they are not compared.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x >= 2 || y >= 2)
                expect_colour(image, x, y, {0, 0, 0});
    scan::RgbImage beyond = scan::capture_screen_area(width + 10, 0, 300, 150);
    ASSERT_EQ(beyond.pixels.size(), 300u * 150u * 3u);
    // ASSERT stops at the first byte that is not black instead of reporting up to 135000 of them.
    for (std::uint8_t byte : beyond.pixels)
        ASSERT_EQ(byte, 0);
}

TEST(ScreenCapture, ThePictureIsThePrimaryScreen)
{
    // The request starts before the screen and reaches far past it, so the piece that comes back
    // must be cut to the picture.
    platform::ScreenPart part = platform::grab_primary_screen({-5, -5, 100000, 100000});
    EXPECT_EQ(part.picture.left, 0);
    EXPECT_EQ(part.picture.top, 0);
    EXPECT_EQ(part.picture.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(part.picture.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(part.piece.left, 0);
    EXPECT_EQ(part.piece.right, part.picture.right);
    // With left and top at 0, right times bottom is the number of pixels, each three bytes with no
    // row padding.
    EXPECT_EQ(part.rgb.size(), static_cast<std::size_t>(part.picture.right * part.picture.bottom * 3));
}

} // namespace
