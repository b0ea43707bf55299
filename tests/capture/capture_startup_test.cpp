// Making the capture ready at start-up on a server it cannot work with.

#include "support/private_display.hpp"
#include "core/error.hpp"
#include "platform/capture.hpp"
#include "support/toolkit.hpp"

#include <gtest/gtest.h>

using testing_support::PrivateDisplay;

TEST(PrepareScreenCapture, ServerWithoutCompositeIsAStartupError)
{
    if (!PrivateDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed";
    // Tk keeps its display open after the interpreter is gone, so the
    // server and the toolkit last until the process ends.
    static PrivateDisplay server(640, 480, {"-extension", "Composite"});
    server.make_default();
    static tk::Interp* toolkit = testing_support::make_toolkit(false).release();
    try {
        platform::prepare_screen_capture(toolkit->display());
        ADD_FAILURE() << "no error";
    } catch (const bridge::StartupError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the X server of display '" + server.name()
                      + "' has no Composite extension; the screen capture needs it to leave the translucent "
                        "capture frame out of the picture");
    }
}
