#include "setup/setup_window.hpp"

#include "core/context.hpp"
#include "platform/paths.hpp"
#include "scan/command_file.hpp"
#include "setup/connect_step.hpp"
#include "tk/native_path.hpp"

#include <string>

namespace setup {

namespace {

inline constexpr const char* window_title = "Bắt đầu đọc";
inline constexpr const char* window_size = "400x150";
inline constexpr const char* prompt_text = "CHọn đường dẫn đến MQL5|Files";
inline constexpr const char* choose_text = "Chọn thư mục";
inline constexpr const char* connect_text = "Kết nối EA";

// A path for a new top-level under ".", never one in use: every press of
// "Start" adds a window, none is reused.
std::string new_window_path(tk::Interp& root)
{
    static unsigned long serial = 0;
    std::string path;
    do {
        path = ".file_window" + std::to_string(++serial);
    } while (root.eval({"winfo", "exists", path}) == "1");
    return path;
}

// The folder choice of one window: asks for a folder and, unless the user
// cancelled, makes the command file's path the file in that folder. The
// chooser's answer is the toolkit's text; it becomes a path of the
// platform (and the path shown becomes the toolkit's text again) only
// through tk/native_path.hpp. The shared path is set before the entry is
// touched, so it holds even when the window was closed while the chooser
// was open; the entry update then fails and the error goes to the callback
// error report.
void choose_directory(tk::Interp& root, const std::string& file_path_entry)
{
    std::string directory = bridge::with_context("asking for the folder",
        [&] { return tk::native_path(root.eval({"tk_chooseDirectory"})); });
    if (directory.empty())
        return;
    scan::file_path = platform::join_path(directory, scan::command_file_name);
    bridge::with_context("showing the command file's path", [&] {
        root.eval({file_path_entry, "delete", "0", "end"});
        root.eval({file_path_entry, "insert", "0", tk::toolkit_text(scan::file_path)});
    });
}

} // namespace

void open_file_creation_window(tk::Interp& root)
{
    const std::string file_window = new_window_path(root);
    const std::string file_path_entry = file_window + ".file_path_entry";
    const std::string choose_directory_btn = file_window + ".choose_directory_btn";
    const std::string create_file_btn = file_window + ".create_file_btn";
    const std::string prompt = file_window + ".prompt";

    // Both commands exist before the window; the Tcl commands hold them for
    // the rest of the run, however long the window lives.
    const std::string choose_command = root.command("choose_directory",
        [&root, file_path_entry] { choose_directory(root, file_path_entry); });
    const std::string connect_command = root.command("create_file", [] { create_file(); });

    root.eval({"toplevel", file_window});
    root.eval({"wm", "title", file_window, window_title});
    root.eval({"wm", "geometry", file_window, window_size});

    root.eval({"label", prompt, "-text", prompt_text});
    root.eval({"pack", prompt, "-pady", "10"});

    root.eval({"entry", file_path_entry, "-width", "50"});
    root.eval({"pack", file_path_entry});

    root.eval({"button", choose_directory_btn, "-text", choose_text, "-command", choose_command});
    root.eval({"pack", choose_directory_btn, "-pady", "5"});

    root.eval({"button", create_file_btn, "-text", connect_text, "-command", connect_command});
    root.eval({"pack", create_file_btn, "-pady", "10"});
}

} // namespace setup
