#pragma once
// The kinds of error that the callback error report can name.
//
// Nothing in the bridge catches these on its way up: they pass to the one
// place where the toolkit calls into our code (tk/callback.cpp), which writes
// the report. Each kind carries a message a user can act on; the report shows
// it as "<kind>: <message>".

#include <stdexcept>
#include <string>

namespace bridge {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The name the report prints before the message.
    virtual const char* kind() const noexcept = 0;
};

// A call into the operating system failed. The message holds the operation,
// the path or object, and the system's own text, for example
//   cannot open file '/x/1_commands.txt' for writing: No such file or directory
class SystemError : public Error {
public:
    SystemError(int error_number, const std::string& what_was_done);
    int error_number() const noexcept { return error_number_; }
    const char* kind() const noexcept override { return "SystemError"; }

private:
    int error_number_;
};

// Bytes that are not valid UTF-8 where UTF-8 text was expected.
class DecodeError : public Error {
public:
    using Error::Error;
    const char* kind() const noexcept override { return "DecodeError"; }
};

// A character that the character set of text files cannot hold.
class EncodeError : public Error {
public:
    using Error::Error;
    const char* kind() const noexcept override { return "EncodeError"; }
};

// The window toolkit refused a command; the message is Tcl's own result.
class ToolkitError : public Error {
public:
    using Error::Error;
    const char* kind() const noexcept override { return "TclError"; }
};

// The OCR engine's executable, or a folder on its path, does not exist.
class TesseractNotFoundError : public Error {
public:
    explicit TesseractNotFoundError(const std::string& engine_path);
    const char* kind() const noexcept override { return "TesseractNotFoundError"; }
};

// The OCR engine ended with a non-zero exit status.
class TesseractError : public Error {
public:
    TesseractError(int status, std::string message);
    int status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }
    const char* kind() const noexcept override { return "TesseractError"; }

private:
    int status_;
    std::string message_;
};

// Something the bridge itself found wrong while starting (no display, no
// Composite extension). Only start-up raises it.
class StartupError : public Error {
public:
    using Error::Error;
    const char* kind() const noexcept override { return "StartupError"; }
};

} // namespace bridge
