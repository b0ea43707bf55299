#pragma once
// An Xvfb server of one test's own, for tests whose result depends on the
// pixels on the screen: nothing else maps windows on it.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class PrivateDisplay {
public:
    // Starts Xvfb with one screen of width x height at 24 bits and the
    // given extra arguments (for example {"-extension", "Composite"}), and
    // returns once it accepts connections. Throws std::runtime_error when
    // no server could be started.
    PrivateDisplay(int width, int height, const std::vector<std::string>& extra_arguments = {},
                   int depth = 24);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":NNN", for XOpenDisplay or DISPLAY.
    const std::string& name() const { return name_; }

    // Points DISPLAY at this server, so that a toolkit created afterwards
    // opens its windows here.
    void make_default() const;

    static bool available();

private:
    bool try_start(int number, const std::vector<std::string>& arguments);

    pid_t pid_ = -1;
    std::string name_;
};

// A program run on a private display for the length of a test (a window
// manager, a compositing manager), ended when the object goes.
class ChildProgram {
public:
    ChildProgram(const std::string& display_name, const std::vector<std::string>& words);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    static bool installed(const std::string& path);

    // For a failing test's message: whether the program still runs, and
    // what it wrote to its error stream so far.
    bool running();
    std::string error_output() const;

private:
    pid_t pid_ = -1;
    std::string error_file_;
};

} // namespace testing_support
