#pragma once
// A capture frame with its "Start" button on a real Tk (SetupFrame), and
// with a folder chooser that answers what the test asks for (SetupHarness).
//
// The chooser stand-in is a Tcl procedure named tk_chooseDirectory in the
// test's interpreter. It records the options it was called with, can close
// a window while it is "open", and returns the answer the test set in a Tcl
// variable, so no answer is ever pasted into a script.

#include "app/frame.hpp"
#include "setup/setup_window.hpp"
#include "support/toolkit.hpp"
#include "tk/interp.hpp"

#include <tcl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace setup_tests {

// The four widgets of one setup window, in packing order.
struct SetupWindow {
    std::string path;
    std::string prompt;
    std::string entry;
    std::string choose_button;
    std::string connect_button;
};

inline constexpr const char* chooser_stand_in =
    "lappend ::chooser_calls $args\n"
    "if {$::chooser_closes ne {}} { destroy $::chooser_closes }\n"
    "return $::chooser_answer\n";

// The frame and the setup windows it opens, with the toolkit's own chooser.
class SetupFrame {
public:
    SetupFrame() : root_(testing_support::make_toolkit())
    {
        tk::Interp& root = *root_;
        app::build_capture_frame(root, [&root] { setup::open_file_creation_window(root); });
    }

    tk::Interp& root() { return *root_; }

    std::vector<std::string> list(const std::string& tcl_list)
    {
        int count = 0;
        const char** items = nullptr;
        if (Tcl_SplitList(root_->raw(), tcl_list.c_str(), &count, &items) != TCL_OK)
            throw std::runtime_error("not a Tcl list: " + tcl_list);
        std::vector<std::string> out(items, items + count);
        Tcl_Free(reinterpret_cast<char*>(items));
        return out;
    }

    // Presses "Start" and returns the one top-level the press added.
    SetupWindow press_start()
    {
        std::vector<std::string> before = list(root_->eval({"winfo", "children", "."}));
        root_->eval({app::start_button, "invoke"});
        std::vector<std::string> added;
        for (const auto& child : list(root_->eval({"winfo", "children", "."})))
            if (std::find(before.begin(), before.end(), child) == before.end())
                added.push_back(child);
        if (added.size() != 1)
            throw std::runtime_error("a press of Start added " + std::to_string(added.size()) + " windows");
        std::vector<std::string> widgets = list(root_->eval({"pack", "slaves", added[0]}));
        if (widgets.size() != 4)
            throw std::runtime_error("a setup window packs " + std::to_string(widgets.size()) + " widgets");
        return {added[0], widgets[0], widgets[1], widgets[2], widgets[3]};
    }

    void connect(const SetupWindow& window) { root_->eval({window.connect_button, "invoke"}); }

    std::string entry_text(const SetupWindow& window) { return root_->eval({window.entry, "get"}); }

private:
    std::unique_ptr<tk::Interp> root_;
};

// The frame with the chooser stand-in in place of the toolkit's chooser.
class SetupHarness : public SetupFrame {
public:
    SetupHarness()
    {
        root().eval({"set", "::chooser_calls", ""});
        root().eval({"set", "::chooser_closes", ""});
        root().eval({"set", "::chooser_answer", ""});
        root().eval({"proc", "tk_chooseDirectory", "args", chooser_stand_in});
    }

    void answer_chooser_with(const std::string& answer) { root().eval({"set", "::chooser_answer", answer}); }
    void close_during_chooser(const std::string& window) { root().eval({"set", "::chooser_closes", window}); }

    // Sets the chooser's answer and presses the window's folder button.
    void choose(const SetupWindow& window, const std::string& answer)
    {
        answer_chooser_with(answer);
        root().eval({window.choose_button, "invoke"});
    }
};

} // namespace setup_tests
