#include "tk/callback.hpp"

#include "core/error.hpp"
#include "platform/console.hpp"
#include "tk/error_report.hpp"

#include <tcl.h>

#include <exception>
#include <memory>

namespace tk {

namespace {

struct Callback {
    std::string name;
    std::function<void()> fn;
};

unsigned long next_serial = 0;

int trampoline(ClientData data, Tcl_Interp* interp, int, Tcl_Obj* const[])
{
    auto* callback = static_cast<Callback*>(data);
    try {
        callback->fn();
    } catch (...) {
        platform::print_error(format_error_report(callback->name, std::current_exception()));
    }
    // Whatever happened, Tcl sees success: the report above is the whole
    // of the error handling, and Tk's own handler must not run.
    Tcl_ResetResult(interp);
    return TCL_OK;
}

void forget(ClientData data)
{
    delete static_cast<Callback*>(data);
}

// Background errors that Tcl raises by itself (a toolkit script failing in
// an event binding, say) come here instead of Tk's dialog.
int background_error(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    std::string message = objc > 1 ? Tcl_GetString(objv[1]) : "unknown error";
    std::string info;
    if (objc > 2) {
        Tcl_Obj* key = Tcl_NewStringObj("-errorinfo", -1);
        Tcl_IncrRefCount(key);
        Tcl_Obj* value = nullptr;
        if (Tcl_DictObjGet(nullptr, objv[2], key, &value) == TCL_OK && value != nullptr)
            info = Tcl_GetString(value);
        Tcl_DecrRefCount(key);
    }
    std::string report = "Callback failed: toolkit event\n";
    if (!info.empty())
        report += info + "\n";
    report += "TclError: " + message + "\n";
    platform::print_error(report);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Runs a script of the binding's own; a refusal is a ToolkitError with
// Tcl's result as its message, as in Interp::eval.
void evaluate(Tcl_Interp* interp, const char* script)
{
    if (Tcl_EvalEx(interp, script, -1, TCL_EVAL_GLOBAL) != TCL_OK)
        throw bridge::ToolkitError(Tcl_GetStringResult(interp));
}

} // namespace

void install_trampoline(Tcl_Interp* interp)
{
    evaluate(interp, "namespace eval ::bridge {}");
    Tcl_CreateObjCommand(interp, "::bridge::background_error", background_error, nullptr, nullptr);
    evaluate(interp, "interp bgerror {} ::bridge::background_error");
}

std::string register_callback(Tcl_Interp* interp, const std::string& name, std::function<void()> fn)
{
    std::string command = "::bridge::" + name + "#" + std::to_string(++next_serial);
    auto callback = std::make_unique<Callback>(Callback{name, std::move(fn)});
    Tcl_CreateObjCommand(interp, command.c_str(), trampoline, callback.release(), forget);
    return command;
}

} // namespace tk
