/*
 * Points descriptors 1 and 2 at temporary files for the object's lifetime and puts the saved ones
 * back at the end, so output written past the C library is caught too.
 */
#include "support/captured_output.hpp"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

int temp_fd()
{
    FILE* f = std::tmpfile();
    if (f == nullptr)
        throw std::runtime_error("tmpfile failed");
    // The duplicate keeps the already nameless file alive after fclose.
    int fd = ::dup(fileno(f));
    std::fclose(f);
    return fd;
}

std::string read_all(int fd)
{
    std::string out;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        // Reading at an explicit offset leaves the shared write position alone, so capturing can
        // go on afterwards.
        ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return out;
}

} // namespace

CapturedOutput::CapturedOutput()
{
    // Text buffered earlier must leave before the switch.
    std::fflush(stdout);
    std::fflush(stderr);
    out_fd_ = temp_fd();
    err_fd_ = temp_fd();
    saved_out_ = ::dup(1);
    saved_err_ = ::dup(2);
    ::dup2(out_fd_, 1);
    ::dup2(err_fd_, 2);
}

CapturedOutput::~CapturedOutput()
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out_, 1);
    ::dup2(saved_err_, 2);
    ::close(saved_out_);
    ::close(saved_err_);
    ::close(out_fd_);
    ::close(err_fd_);
}

std::string CapturedOutput::out() const
{
    return read_all(out_fd_);
}

std::string CapturedOutput::err() const
{
    return read_all(err_fd_);
}

} // namespace testing_support
