/*
 * Owns a Tcl interpreter with Tk loaded and runs commands in it as lists of words. Construction
 * either completes Tcl, Tk and the callback trampoline or deletes the interpreter and throws.
 * After that, calls go through eval, which turns a Tcl failure into an exception, while functions
 * registered as commands are entered from the event loop.
 */
#include "tk/interp.hpp"

#include "core/error.hpp"
#include "tk/callback.hpp"

#include <tcl.h>
#include <tk.h>

namespace tk {

namespace {

std::string result_of(Tcl_Interp* interp)
{
    return Tcl_GetStringResult(interp);
}

} // namespace

Interp::Interp(const char* argv0)
{
    // Comes before the interpreter is created, since Tcl uses the executable's path to locate its
    // library.
    Tcl_FindExecutable(argv0);
    interp_ = Tcl_CreateInterp();
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        // Copied out first, because the message belongs to the interpreter deleted next.
        std::string message = result_of(interp_);
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
        throw bridge::ToolkitError(message);
    }
    try {
        install_trampoline(interp_);
    } catch (...) {
        // The destructor doesn't run for an object whose constructor throws, so the interpreter is
        // deleted here.
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
        throw;
    }
}

Interp::~Interp()
{
    if (interp_ != nullptr)
        Tcl_DeleteInterp(interp_);
}

std::string Interp::eval(std::initializer_list<std::string_view> words)
{
    std::vector<std::string> copy(words.begin(), words.end());
    return eval(copy);
}

std::string Interp::eval(const std::vector<std::string>& words)
{
    std::vector<Tcl_Obj*> objs;
    objs.reserve(words.size());
    for (const auto& word : words) {
        Tcl_Obj* obj = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
        // Tcl_EvalObjv needs the caller to hold a reference to each word during the call; the loop
        // after it releases them.
        Tcl_IncrRefCount(obj);
        objs.push_back(obj);
    }
    int code = Tcl_EvalObjv(interp_, static_cast<int>(objs.size()), objs.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* obj : objs)
        Tcl_DecrRefCount(obj);
    // Read on success and failure alike: it is either the return value or the error message.
    std::string result = result_of(interp_);
    if (code != TCL_OK)
        throw bridge::ToolkitError(result);
    return result;
}

std::string Interp::command(const std::string& name, std::function<void()> fn)
{
    return register_callback(interp_, name, std::move(fn));
}

void Interp::after(int ms, const std::string& command)
{
    // `command` travels as one word, which Tcl evaluates as a script when the timer fires.
    eval({"after", std::to_string(ms), command});
}

void Interp::main_loop()
{
    Tk_MainLoop();
}

void* Interp::display() const
{
    Tk_Window main = Tk_MainWindow(interp_);
    if (main == nullptr)
        throw bridge::ToolkitError("the toolkit has no main window");
    return Tk_Display(main);
}

} // namespace tk
