#pragma once
// Runs a program of the project (the bridge itself, a test build of it)
// as a child process, its output and error streams going to files.

#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace testing_support {

class ChildProcess {
public:
    // Where the child's standard output goes.
    enum class Output {
        ToFile,     // a file, read with out()
        Closed,     // no standard output at all
        BrokenPipe, // a pipe whose reader has gone
    };

    // `environment_changes`: "NAME=value" to set, "NAME" alone to remove.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment_changes = {},
                 Output output = Output::ToFile);
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status once the child ended within `limit`; -signal when a
    // signal ended it.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    bool running();

    std::string out() const;
    std::string err() const;

    // Waits until standard output holds `text` `count` times.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds limit, int count = 1);

    // How a wait that watches the error stream too ended.
    struct Watch {
        bool found;
        std::string why; // when not found: what ended the wait
        explicit operator bool() const { return found; }
    };
    // Waits as wait_for_output does, but gives up at once when anything
    // reaches standard error or the child has ended.
    Watch wait_for_output_or_error(const std::string& text, std::chrono::milliseconds limit, int count = 1);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string out_path_, err_path_;
};

int count_of(const std::string& haystack, const std::string& needle);

} // namespace testing_support
