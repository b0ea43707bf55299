#pragma once
// An Xvfb server of one test's own, for tests whose outcome depends on what
// is on the screen: nothing else draws there.

#include <string>
#include <sys/types.h>

namespace testing_support {

class PrivateDisplay {
public:
    // `screen` in Xvfb's form, e.g. "1280x800x24"; `extra` more arguments.
    explicit PrivateDisplay(const std::string& screen = "1280x800x24", const std::string& extra = "");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    // Makes this the DISPLAY of the test process (and of its children)
    // until the server is gone.
    void use();

private:
    std::string name_;
    pid_t pid_ = -1;
    bool in_use_ = false;
    bool had_display_ = false;
    std::string previous_display_;
};

} // namespace testing_support
