#pragma once
// Files, with one owner each. Every failure throws bridge::SystemError with
// the operation, the path and the system's message.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file open for writing. The destructor closes a file that close() has
// not closed, quietly; close() reports the outcome.
class OutputFile {
public:
    enum class Mode {
        // Create, or truncate an existing file to 0 bytes. Never creates a
        // folder.
        CreateOrTruncate,
        // Create a new file; fail if the name exists already, whatever it
        // names, and never follow a symbolic link.
        CreateNew,
    };

    OutputFile(const std::string& path, Mode mode);
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Hands all of `bytes` to the system (one write call unless the system
    // takes less at a time).
    void write(std::string_view bytes);
    void close();
    bool is_open() const noexcept { return handle_ != invalid_handle; }
    const std::string& path() const noexcept { return path_; }

    // Whether a CreateNew failed because the name was taken.
    static bool is_name_taken(int error_number) noexcept;

private:
    static constexpr long long invalid_handle = -1;
    long long handle_ = invalid_handle; // int fd on POSIX, HANDLE on Windows
    std::string path_;
};

// The whole content of a file, as bytes.
std::string read_whole_file(const std::string& path);

// Removes a file. Returns false when it did not exist; throws for any other
// failure.
bool remove_file(const std::string& path);

// The names of the entries of a folder (not "." or "..").
std::vector<std::string> list_folder(const std::string& path);

// The absolute form of `path`, relative to the current folder.
std::string absolute_path(const std::string& path);

} // namespace platform
