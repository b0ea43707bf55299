// ScratchFolder and the file helpers on Windows, with UTF-8 paths turned
// into UTF-16 for every file-system call, as the bridge itself does.

#include "support/scratch_folder.hpp"

#include "platform/windows/wide_text.hpp"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>
#include <windows.h>

namespace testing_support {

using platform::windows::to_utf8;
using platform::windows::to_wide;

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // When the buffer is too small the call returns the size it needs, which is more than
    // MAX_PATH, and the buffer holds no usable path.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("cannot find the temporary folder");
    std::random_device seed;
    std::mt19937 draw(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = std::wstring(temp, length) + L"bridge-test-" + std::to_wstring(draw() % 1000000000u);
        // Creating the folder is also the test that the name is free, so two processes drawing the
        // same number cannot both get it.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = std::filesystem::path(candidate);
            return;
        }
        // Only a taken name is worth another draw; other errors would most likely repeat.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload reports a failure without a filesystem_error, which must not leave a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path)
{
    // Binary mode keeps line ends and 0x1A bytes as they are in the file.
    FILE* in = _wfopen(to_wide(path).c_str(), L"rb");
    if (in == nullptr)
        throw std::runtime_error("cannot read " + path);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        out.append(buffer, n);
    std::fclose(in);
    return out;
}

void write_file(const std::string& path, const std::string& bytes)
{
    FILE* out = _wfopen(to_wide(path).c_str(), L"wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may reach the disk only here, so closing can fail too. fclose stands left of
    // && so that it runs even after a short write.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

} // namespace testing_support
