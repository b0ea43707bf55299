#pragma once
// The bridge's one door into Tcl/Tk.
//
// An Interp owns a Tcl interpreter with Tk loaded, and with it the toolkit's
// main window ".". Commands are passed as separate words (Tcl_EvalObjv), never
// as a script built from strings, so a path or a text shown in a widget is
// always one word, whatever characters it holds.
//
// Errors: a command that Tcl refuses throws bridge::ToolkitError with Tcl's
// own message. Creating the Interp fails the same way when Tk cannot start
// (no display, missing library files).

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Tcl_Interp;

namespace tk {

class Interp {
public:
    // argv0 helps Tcl find its library files; nothing else of the command
    // line is read.
    explicit Interp(const char* argv0);
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    std::string eval(std::initializer_list<std::string_view> words);
    std::string eval(const std::vector<std::string>& words);

    // Makes `fn` callable from the toolkit as the Tcl command returned. Every
    // call enters through the trampoline of tk/callback.cpp: an exception
    // that leaves fn is reported there under `name` and goes no further.
    // Registering the same name again replaces the earlier function.
    std::string command(const std::string& name, std::function<void()> fn);

    // One-shot timer: runs the Tcl command `command` once, `ms` milliseconds
    // from now. The identifier that `after` returns is dropped.
    void after(int ms, const std::string& command);

    // Runs the event loop until the main window has been destroyed.
    void main_loop();

    // The X display of the main window (a Display*), for the screen capture.
    void* display() const;

    Tcl_Interp* raw() const noexcept { return interp_; }

private:
    Tcl_Interp* interp_ = nullptr;
};

} // namespace tk
