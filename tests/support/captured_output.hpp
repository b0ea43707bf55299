#pragma once
// Captures what the code under test writes to standard output and standard
// error (file descriptors 1 and 2), through temporary files.

#include <string>

namespace testing_support {

class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Everything written so far.
    std::string out() const;
    std::string err() const;

private:
    int saved_out_ = -1, saved_err_ = -1;
    int out_fd_ = -1, err_fd_ = -1;
};

} // namespace testing_support
