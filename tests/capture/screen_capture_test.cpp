// The screen capture on a private Xvfb screen, with real windows from a
// connection of the test's own and the bridge's own translucent frame.

#include "capture/capture_desk.hpp"
#include "capture/test_scene.hpp"
#include "scan/capture.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace capture_testing;

namespace {

// Not black, so that root showing through can be told from the areas a capture must leave black.
const Rgb root_colour{30, 120, 60};

// Keeps two accounts of the same screen: the scene's real windows on the server, and a model
// painted in memory. A test captures an area and compares it with the same area cut from the
// model, so whatever changes one must change the other.
class ScreenCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed";
        desk = &shared_desk();
        scene = std::make_unique<Scene>(desk->server.name(), root_colour);
    }

    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, and then there is no desk to hide a frame
        // on.
        if (desk != nullptr)
            hide_capture_frame(*desk);
        // Takes this test's windows, monitor and root colour off the shared server before the next
        // test starts.
        scene.reset();
    }

    // A window of the scene, drawn into the model as well.
    XWindow add(const WindowSpec& spec)
    {
        // The server stacks a new window above the older ones and the model paints over what it
        // holds, so both agree as long as windows are added in the same order.
        XWindow window = scene->add_window(spec);
        model.paint_window(spec);
        return window;
    }

    // The capture frame, made black in the model where no window that is
    // not layered lies beneath it: the background rule for a root without
    // a published pixmap.
    Box show_frame_over_nothing(int x, int y)
    {
        // The fill uses the rectangle the toolkit reports, not the one asked for, so the frame has
        // to be shown first.
        Box frame = show_capture_frame(*desk, x, y);
        model.fill(frame, Rgb{});
        return frame;
    }

    // Windows of several kinds under and around the frame at (100, 80): one
    // wholly beneath it, one with 32 bits a pixel (a half-transparent alpha
    // byte) and a border across its edge, one past the screen's corner, and
    // one that is never mapped.
    void add_mixed_windows()
    {
        // The frame covers columns 100 to 399 and rows 80 to 229. The first window spans 60 to 479
        // and 40 to 299, so it surrounds the frame. The second is 208 by 128 with its border and
        // crosses the frame's right and bottom edges. The third reaches column 1403 and row 903,
        // beyond the 1280 by 800 screen. The last would lie inside the frame if it were mapped.
        WindowSpec under_frame{Box{60, 40, 420, 260}, 1};
        WindowSpec argb_with_border{Box{350, 150, 200, 120}, 2, 4, Rgb{220, 200, 40}, 32};
        WindowSpec past_the_corner{Box{900, 500, 500, 400}, 3, 2};
        WindowSpec never_mapped{Box{120, 90, 100, 100}, 4};
        never_mapped.mapped = false;
        for (const WindowSpec& spec : {under_frame, argb_with_border, past_the_corner, never_mapped})
            add(spec);
        // The scene's requests travel on its own connection, so the server must have handled them
        // before another connection looks at the screen.
        scene->sync();
    }

    scan::RgbImage capture(Box box) { return scan::capture_screen_area(box.x, box.y, box.width, box.height); }
    scan::RgbImage expected(Box box) const { return model.cut(box.x, box.y, box.width, box.height); }

    Desk* desk = nullptr;
    std::unique_ptr<Scene> scene;
    ScreenModel model{desk_width, desk_height, root_colour};
};

TEST_F(ScreenCapture, ShowsWhatLiesBeneathTheFrame)
{
    add_mixed_windows();
    Box frame = show_capture_frame(*desk, 100, 80);
    ASSERT_EQ(frame.width, 300);
    ASSERT_EQ(frame.height, 150);

    // The screen itself shows the frame's tint and its button, once the
    // toolkit has drawn them: a capture that kept layered windows would not
    // pass.
    EXPECT_TRUE(testing_support::run_events_until(
        desk->toolkit, [&] { return first_difference(scene->read_root(frame), expected(frame)) != ""; },
        std::chrono::seconds(30)))
        << "waiting for the screen to show the frame";

    EXPECT_EQ(first_difference(capture(frame), expected(frame)), "");
}

TEST_F(ScreenCapture, RectanglesAtAndBeyondTheEdges)
{
    add_mixed_windows();
    show_capture_frame(*desk, 100, 80);

    // Parts of a box off the screen are expected black, because the model answers black for every
    // point outside it. The image must still have the full size asked for.
    struct Case {
        const char* what;
        Box box;
    };
    const Case cases[] = {
        {"over the frame and the windows beside it", Box{20, 20, 700, 400}},
        {"past the left edge", Box{-17, 30, 120, 90}},
        {"past the top edge", Box{40, -9, 100, 60}},
        {"past the top-left corner", Box{-5, -6, 50, 40}},
        {"past the right and bottom edges", Box{1200, 700, 200, 150}},
        {"wholly left of the screen", Box{-400, 100, 300, 150}},
        {"wholly right of the screen", Box{1280, 100, 300, 150}},
        {"wholly above the screen", Box{100, -150, 300, 150}},
        {"wholly below the screen", Box{100, 900, 300, 150}},
        {"larger than the screen", Box{-10, -20, 1300, 830}},
        {"one pixel", Box{1279, 799, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scan::RgbImage image = capture(c.box);
        EXPECT_EQ(image.width, c.box.width);
        EXPECT_EQ(image.height, c.box.height);
        EXPECT_EQ(first_difference(image, expected(c.box)), "");
    }
}

// Counted directly rather than through the model: the columns left of the
// screen and the rows above it are black, and only those.
TEST_F(ScreenCapture, BlackColumnsAndRowsOffTheScreen)
{
    // The pattern's channels are 40 or more, so a black pixel over this window can only come from
    // off the screen.
    add(WindowSpec{Box{0, 0, 400, 300}, 5});
    scene->sync();
    auto black = [](const scan::RgbImage& image, int x, int y) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };

    // The box starts at x = -17, so image columns 0 to 16 lie off the screen and column 17 is
    // screen column 0.
    scan::RgbImage left = capture(Box{-17, 10, 60, 20});
    for (int y = 0; y < left.height; ++y)
        for (int x = 0; x < left.width; ++x)
            ASSERT_EQ(black(left, x, y), x < 17) << "at (" << x << ", " << y << ")";

    // In the same way, image rows 0 to 8 lie above the screen and row 9 is screen row 0.
    scan::RgbImage top = capture(Box{10, -9, 20, 30});
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x)
            ASSERT_EQ(black(top, x, y), y < 9) << "at (" << x << ", " << y << ")";
}

TEST_F(ScreenCapture, BackgroundUnderTheFrameWithoutWindowsIsBlack)
{
    Box frame = show_frame_over_nothing(700, 400);
    // Takes in 30 columns and 20 rows of plain root on each side, so the test also sees that the
    // black ends exactly at the frame's edges.
    Box around{frame.x - 30, frame.y - 20, frame.width + 60, frame.height + 40};
    EXPECT_EQ(first_difference(capture(around), expected(around)), "");
}

TEST_F(ScreenCapture, PublishedRootPixmapShowsUnderTheFrame)
{
    struct Case {
        const char* what;
        int tile_width, tile_height;
    };
    const Case cases[] = {
        {"a pixmap of the screen's size", desk_width, desk_height},
        {"a small tile, repeated", 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->set_root_pattern(c.tile_width, c.tile_height, 7);
        scene->sync();
        // The tiles cover this model wholly. With 64 by 48 tiles the last row starts at y = 768
        // and is cut off at 800, as on the server.
        ScreenModel tiled(desk_width, desk_height, Rgb{});
        for (int y = 0; y < desk_height; y += c.tile_height)
            for (int x = 0; x < desk_width; x += c.tile_width)
                tiled.paint_pattern(Box{x, y, c.tile_width, c.tile_height}, 7);

        Box frame = show_capture_frame(*desk, 650, 390);
        Box around{frame.x - 70, frame.y - 50, frame.width + 140, frame.height + 100};
        EXPECT_EQ(first_difference(capture(around), tiled.cut(around.x, around.y, around.width, around.height)),
                  "");
        hide_capture_frame(*desk);
    }
}

TEST_F(ScreenCapture, WhichWindowsCountAsLayered)
{
    // Fills the screen beneath the cases. Where a window counts as layered, this pattern must show
    // in its place, so the model is simply left unpainted there.
    add(WindowSpec{Box{0, 0, desk_width, desk_height}, 1});
    struct Case {
        const char* what;
        bool frame_and_client; // a window manager's frame with the client inside
        bool client_has_wm_state;
        bool set_opacity;
        unsigned long opacity;
        bool shown;
    };
    const Case cases[] = {
        {"opacity one half", false, false, true, 0x80000000ul, false},
        {"opacity zero", false, false, true, 0, false},
        {"opacity full", false, false, true, 0xFFFFFFFFul, true},
        {"no opacity", false, false, false, 0, true},
        {"client with one quarter", true, true, true, 0x40000000ul, false},
        {"client with full opacity", true, true, true, 0xFFFFFFFFul, true},
        {"inner window that is no client", true, false, true, 0x40000000ul, true},
    };
    std::vector<Box> boxes;
    int x = 40;
    for (const Case& c : cases) {
        // Boxes start 170 apart and are 120 wide, so they never overlap; the seventh runs from
        // 1060 to 1179 and still fits on the screen.
        Box box{x, 200, 120, 100};
        boxes.push_back(box);
        x += 170;
        if (!c.frame_and_client) {
            WindowSpec spec{box, 10};
            XWindow window = scene->add_window(spec);
            if (c.set_opacity)
                scene->set_opacity(window, c.opacity);
            if (c.shown)
                model.paint_window(spec);
            continue;
        }
        // The client's place is relative to its frame. At 100 by 70 inside 120 by 100 it leaves a
        // rim of the frame visible on every side, so the capture must get both right.
        WindowSpec client{Box{10, 20, 100, 70}, 11};
        XWindow inner = 0;
        scene->add_frame(box, inner, client);
        if (c.client_has_wm_state)
            scene->set_wm_state(inner);
        if (c.set_opacity)
            scene->set_opacity(inner, c.opacity);
        if (c.shown) {
            // The same colour that add_frame gives the frame's background; the two must stay
            // equal.
            model.fill(box, Rgb{90, 90, 200});
            model.paint_pattern(Box{box.x + 10, box.y + 20, 100, 70}, 11);
        }
    }
    scene->sync();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(first_difference(capture(boxes[i]), expected(boxes[i])), "");
    }
}

TEST_F(ScreenCapture, OnlyThePrimaryMonitorIsCaptured)
{
    add(WindowSpec{Box{0, 0, desk_width, desk_height}, 6});
    Box monitor{200, 100, 640, 400};
    scene->add_primary_monitor(monitor);
    scene->sync();

    Box across{150, 90, 300, 150};
    scan::RgbImage want = expected(across);
    // The box starts at (150, 90) and the monitor at (200, 100), so the first 50 columns and 10
    // rows turn black. The box ends at (450, 240), well inside the monitor, so the right and
    // bottom sides need no check.
    for (int y = 0; y < across.height; ++y)
        for (int x = 0; x < across.width; ++x)
            if (across.x + x < monitor.x || across.y + y < monitor.y)
                for (int channel = 0; channel < 3; ++channel)
                    want.pixels[(static_cast<std::size_t>(y) * across.width + x) * 3 + channel] = 0;
    EXPECT_EQ(first_difference(capture(across), want), "");

    // The monitor ends at (840, 500), so this box lies wholly outside it although a window covers
    // that part of the screen.
    Box elsewhere{900, 600, 100, 80};
    EXPECT_EQ(first_difference(capture(elsewhere), scan::RgbImage(100, 80)), "");
}

TEST_F(ScreenCapture, EveryCaptureReadsTheScreenAfresh)
{
    WindowSpec spec{Box{100, 100, 150, 120}, 8, 3};
    XWindow window = add(spec);
    scene->sync();
    Box area{50, 50, 300, 200};
    EXPECT_EQ(first_difference(capture(area), expected(area)), "");

    scene->move(window, 180, 130);
    scene->sync();
    // The model cannot take a window away again, so it is rebuilt and the window painted at its
    // new place. A capture that reused the earlier picture would fail here.
    model = ScreenModel(desk_width, desk_height, root_colour);
    spec.box.x = 180;
    spec.box.y = 130;
    model.paint_window(spec);
    EXPECT_EQ(first_difference(capture(area), expected(area)), "");
}

} // namespace

TEST(ScreenCaptureSize, EmptyRectanglesGiveEmptyImages)
{
    struct Case {
        int width, height, want_width, want_height;
    };
    // A negative size counts as zero, while the other side keeps its value: 0 by 50 stays 0 by 50,
    // and -5 by -7 becomes 0 by 0.
    const Case cases[] = {{0, 50, 0, 50}, {40, 0, 40, 0}, {-5, -7, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        scan::RgbImage image = scan::capture_screen_area(10, 10, c.width, c.height);
        EXPECT_EQ(image.width, c.want_width);
        EXPECT_EQ(image.height, c.want_height);
        EXPECT_TRUE(image.pixels.empty());
    }
}
