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

// A call into the operating system, or into a library that stands for it
// (the X server, libpng), failed. When the system gave an error number the
// message holds the operation, the path or object, and the system's own
// text, for example
//   cannot open file '/x/1_commands.txt' for writing: No such file or directory
// When it gave none (an X request that returned nothing, a picture libpng
// refused), the message alone says what failed and error_number() is 0.
class SystemError : public Error {
public:
    SystemError(int error_number, const std::string& what_was_done);
    explicit SystemError(const std::string& what_failed);
    // The errno value, or 0 when no system call set one.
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

// The OCR engine ended with a non-zero exit status: the status as the
// system gave it, so on Windows the exit code without sign (3221225477 for
// an access violation, 0xC0000005), on POSIX minus the number of the
// signal that ended it.
class TesseractError : public Error {
public:
    TesseractError(long long status, std::string message);
    long long status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }
    const char* kind() const noexcept override { return "TesseractError"; }

private:
    long long status_;
    std::string message_;
};

// Something the bridge itself found wrong while starting (a display whose
// server lacks the Composite extension or shows colours through a colour
// map, a toolkit without its folder chooser). Only start-up raises it. A
// display that cannot be opened at all is the toolkit's to report: Tk_Init
// fails, and that is a ToolkitError.
class StartupError : public Error {
public:
    using Error::Error;
    const char* kind() const noexcept override { return "StartupError"; }
};

} // namespace bridge
