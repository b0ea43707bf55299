// Looks at and works the bridge's windows from outside, as a user would,
// through Windows' own API; the program tests run it under Wine beside the
// bridge.
//
//   window_probe frame TITLE            client size, layered style, alpha
//   window_probe count TITLE            how many top-level windows have TITLE
//   window_probe click TITLE N          clicks the middle of the Nth widget
//                                       of the window (1 = the top one)
//   window_probe choose-folder PATH     answers the open folder chooser
//                                       with PATH
//   window_probe tree TITLE|CLASS       the window's children, for a look
//   window_probe close TITLE            asks the window to close
//
// Titles and paths are UTF-8 on the command line. Each command waits up to
// 20 s for its window and exits with status 1 when it never shows.

#include <algorithm>
#include <cstdio>
#include "platform/windows/wide_text.hpp"

#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

namespace {

using platform::windows::to_utf8;

void say(const std::string& line)
{
    std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

std::wstring text_of(HWND window)
{
    wchar_t buffer[1024];
    int n = GetWindowTextW(window, buffer, 1024);
    return std::wstring(buffer, n > 0 ? n : 0);
}

std::wstring class_of(HWND window)
{
    wchar_t buffer[256];
    int n = GetClassNameW(window, buffer, 256);
    return std::wstring(buffer, n > 0 ? n : 0);
}

std::vector<HWND> top_levels_named(const std::wstring& title)
{
    struct Search {
        const std::wstring* title;
        std::vector<HWND> found;
    } search{&title, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && (text_of(window) == *s->title || class_of(window) == *s->title))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND wait_for(const std::wstring& title)
{
    for (int i = 0; i < 200; ++i) {
        std::vector<HWND> found = top_levels_named(title);
        if (!found.empty())
            return found.back();
        Sleep(100);
    }
    say("no window " + to_utf8(title));
    ExitProcess(1);
}

std::vector<HWND> children_of(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void click_at(POINT screen)
{
    SetCursorPos(screen.x, screen.y);
    Sleep(100);
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &inputs[0], sizeof(INPUT));
    Sleep(50);
    SendInput(1, &inputs[1], sizeof(INPUT));
}

int frame(const std::wstring& title)
{
    HWND window = wait_for(title);
    RECT client{};
    GetClientRect(window, &client);
    say("client " + std::to_string(client.right - client.left) + "x" + std::to_string(client.bottom - client.top));
    LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    say(std::string("layered ") + ((style & WS_EX_LAYERED) ? "yes" : "no"));
    BYTE alpha = 0;
    DWORD flags = 0;
    if ((style & WS_EX_LAYERED) && GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
        say("alpha " + std::to_string(alpha));
    else
        say("alpha none");
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    say("client origin " + std::to_string(origin.x) + " " + std::to_string(origin.y));
    return 0;
}

// Tk makes each widget a child window of its own (a native Button for a
// button), inside one child that stands for the top-level's inside. The
// widgets are the innermost windows; packed from the top, their order from
// top to bottom is the packing order.
int click(const std::wstring& title, int n)
{
    HWND window = wait_for(title);
    SetForegroundWindow(window);
    std::vector<std::pair<RECT, HWND>> widgets;
    // A window that has just opened may still be laying out its widgets.
    for (int i = 0; i < 100 && static_cast<int>(widgets.size()) < n; ++i) {
        if (i > 0)
            Sleep(100);
        widgets.clear();
        for (HWND child : children_of(window)) {
            if (!IsWindowVisible(child) || GetWindow(child, GW_CHILD) != nullptr)
                continue;
            RECT r{};
            GetWindowRect(child, &r);
            widgets.push_back({r, child});
        }
    }
    std::sort(widgets.begin(), widgets.end(), [](const auto& a, const auto& b) { return a.first.top < b.first.top; });
    if (n < 1 || n > static_cast<int>(widgets.size())) {
        say("the window has " + std::to_string(widgets.size()) + " widgets");
        return 1;
    }
    const RECT& r = widgets[static_cast<std::size_t>(n - 1)].first;
    click_at(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    say("clicked widget " + std::to_string(n));
    return 0;
}

// The folder chooser: a dialog whose edit field takes a path; its default
// button then picks that folder.
int choose_folder(const std::wstring& path)
{
    for (int i = 0; i < 200; ++i) {
        for (HWND dialog : top_levels_named(L"#32770")) {
            HWND edit = nullptr;
            for (HWND child : children_of(dialog))
                if (class_of(child) == L"Edit" && IsWindowVisible(child))
                    edit = child;
            if (edit == nullptr)
                continue;
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            Sleep(200);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            say("answered the chooser in '" + to_utf8(text_of(dialog)) + "'");
            return 0;
        }
        Sleep(100);
    }
    say("no folder chooser");
    return 1;
}

int tree(const std::wstring& title)
{
    HWND window = wait_for(title);
    for (HWND child : children_of(window)) {
        RECT r{};
        GetWindowRect(child, &r);
        say(to_utf8(class_of(child)) + " id=" + std::to_string(GetDlgCtrlID(child)) + " '" + to_utf8(text_of(child)) + "' "
            + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
            + std::to_string(r.bottom - r.top) + (IsWindowVisible(child) ? "" : " hidden"));
    }
    return 0;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 3) {
        say("usage: window_probe frame|count|click|choose-folder|tree|close ARGUMENT [N]");
        return 2;
    }
    std::wstring command = argv[1];
    std::wstring argument = argv[2];
    if (command == L"frame")
        return frame(argument);
    if (command == L"count") {
        say(std::to_string(top_levels_named(argument).size()));
        return 0;
    }
    if (command == L"click" && count == 4)
        return click(argument, _wtoi(argv[3]));
    if (command == L"choose-folder")
        return choose_folder(argument);
    if (command == L"tree")
        return tree(argument);
    if (command == L"close") {
        PostMessageW(wait_for(argument), WM_CLOSE, 0, 0);
        return 0;
    }
    say("unknown command");
    return 2;
}
