// A stand-in for tesseract.exe in the Windows tests: called as the bridge
// calls the engine (input image, output base, "txt"), it writes
// <base>.txt and exits, in the way the environment asks for.
//
//   STAND_IN_ENGINE_RESULT  a file whose bytes become <base>.txt; without
//                           it the result is "buy,0.01\nsell,2\n"
//   STAND_IN_ENGINE_MODE    "ok" (default); "fail": two lines on the error
//                           stream and exit status 1; "flood": 1 MiB on each
//                           output stream before the result; "no-result":
//                           status 0 without a result file; "exit=N": the
//                           result, then status N (decimal, or 0x and hex)
//   STAND_IN_ENGINE_LOG     a file that gets one line per fact the tests
//                           check: the arguments, the start-up information,
//                           what standard input held, the current folder,
//                           STAND_IN_ENGINE_PROBE and whether the input is
//                           a PNG file
//
// Besides the bridge's own UTF-16 to UTF-8 conversion, only Windows' own
// API is used; paths and texts are UTF-16 inside and UTF-8 in the files.

#include "platform/windows/wide_text.hpp"

#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

namespace {

using platform::windows::to_utf8;

std::wstring environment(const wchar_t* name)
{
    wchar_t buffer[32768];
    DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    return n == 0 || n >= 32768 ? std::wstring() : std::wstring(buffer, n);
}

bool write_bytes(const std::wstring& path, const std::string& bytes, bool append)
{
    HANDLE file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

bool read_bytes(const std::wstring& path, std::string& out)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.append(buffer, n);
    CloseHandle(file);
    return true;
}

void put(HANDLE stream, const std::string& bytes)
{
    DWORD written = 0;
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

class Log {
public:
    explicit Log(std::wstring path) : path_(std::move(path)) {}
    void line(const std::string& text)
    {
        if (!path_.empty())
            write_bytes(path_, text + "\n", true);
    }

private:
    std::wstring path_;
};

// What standard input held: the bridge closes its end at once, so a read
// meets the end of the stream straight away.
std::string standard_input_state()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return "none";
    if (GetFileType(input) != FILE_TYPE_PIPE)
        return "not a pipe";
    char c;
    DWORD n = 0;
    if (!ReadFile(input, &c, 1, &n, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? "closed" : "error";
    return n == 0 ? "closed" : "data";
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    Log log(environment(L"STAND_IN_ENGINE_LOG"));
    const std::wstring mode = environment(L"STAND_IN_ENGINE_MODE");

    log.line("command line: " + to_utf8(GetCommandLineW()));
    for (int i = 0; i < count; ++i)
        log.line("argument " + std::to_string(i) + ": " + to_utf8(argv[i]));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    log.line(std::string("show window flag: ") + ((startup.dwFlags & STARTF_USESHOWWINDOW) ? "yes" : "no"));
    log.line("show state: " + std::to_string(startup.wShowWindow));
    log.line(std::string("standard handles flag: ") + ((startup.dwFlags & STARTF_USESTDHANDLES) ? "yes" : "no"));
    log.line("output type: " + std::to_string(GetFileType(GetStdHandle(STD_OUTPUT_HANDLE))));
    log.line("error type: " + std::to_string(GetFileType(GetStdHandle(STD_ERROR_HANDLE))));
    log.line("standard input: " + standard_input_state());
    wchar_t folder[MAX_PATH];
    DWORD folder_length = GetCurrentDirectoryW(MAX_PATH, folder);
    log.line("current folder: " + to_utf8(std::wstring(folder, folder_length)));
    log.line("probe: " + to_utf8(environment(L"STAND_IN_ENGINE_PROBE")));

    if (count != 4 || std::wstring(argv[3]) != L"txt") {
        put(GetStdHandle(STD_ERROR_HANDLE), "usage: stand_in_engine input base txt\r\n");
        return 2;
    }
    std::string image;
    bool is_png = read_bytes(argv[1], image) && image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    log.line(std::string("input is png: ") + (is_png ? "yes" : "no"));

    if (mode == L"fail") {
        put(GetStdHandle(STD_ERROR_HANDLE), "Error in pixReadStream\r\nImage file cannot be read\r\n");
        return 1;
    }
    if (mode == L"flood") {
        std::string block(1 << 20, 'x');
        put(GetStdHandle(STD_OUTPUT_HANDLE), block);
        put(GetStdHandle(STD_ERROR_HANDLE), block);
    }
    if (mode == L"no-result")
        return 0;

    std::string result = "buy,0.01\nsell,2\n";
    std::wstring result_source = environment(L"STAND_IN_ENGINE_RESULT");
    if (!result_source.empty()) {
        result.clear();
        if (!read_bytes(result_source, result))
            return 3;
    }
    if (!write_bytes(std::wstring(argv[2]) + L".txt", result, false))
        return 4;
    put(GetStdHandle(STD_ERROR_HANDLE), "Estimating resolution as 70\r\n");
    // The code as Windows keeps it, 32 bits without sign: "exit=0xC0000005"
    // ends as an access violation does.
    if (mode.rfind(L"exit=", 0) == 0)
        ExitProcess(static_cast<UINT>(wcstoul(mode.c_str() + 5, nullptr, 0)));
    return 0;
}
