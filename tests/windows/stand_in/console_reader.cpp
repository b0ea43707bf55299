// Writes two of the bridge's console lines onto a console of its own (the
// test starts it with a new console), then reads the console's cells back
// and puts what they show, as UTF-8, into the file named on its command
// line: the first two rows and the cursor's position.

#include "platform/console.hpp"
#include "platform/windows/wide_text.hpp"

#include <string>
#include <windows.h>
#include <shellapi.h>

namespace {

std::wstring row(HANDLE screen, SHORT y)
{
    std::wstring cells(80, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, cells.data(), 80, COORD{0, y}, &read);
    cells.resize(read);
    while (!cells.empty() && cells.back() == L' ')
        cells.pop_back();
    return cells;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 2)
        return 2;
    HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(screen, &mode))
        return 3;
    // A code page without Vietnamese letters: they must not pass through it.
    SetConsoleOutputCP(437);
    platform::print_line("EA đã được kết nối");
    platform::print_line("Ok");

    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    std::string report = platform::windows::to_utf8(row(screen, 0)) + "\n" + platform::windows::to_utf8(row(screen, 1))
        + "\n" + "cursor " + std::to_string(info.dwCursorPosition.X) + "," + std::to_string(info.dwCursorPosition.Y)
        + "\n";
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
