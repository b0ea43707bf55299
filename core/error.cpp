/*
 * Builds each error's full message in its constructor, before the exception is thrown.
 */
#include "core/error.hpp"

#include "text/quoted.hpp"

#include <cstring>

namespace bridge {

SystemError::SystemError(int error_number, const std::string& what_was_done)
    : Error(what_was_done + ": " + std::strerror(error_number)), error_number_(error_number)
{
}

SystemError::SystemError(const std::string& what_failed) : Error(what_failed), error_number_(0)
{
}

TesseractNotFoundError::TesseractNotFoundError(const std::string& engine_path)
    : Error(engine_path + " is not installed or it's not in your PATH. See README file for more information.")
{
}

namespace {

// "(status, 'message')", the pair that the error's text shows.
std::string status_and_message(long long status, const std::string& message)
{
    // The sign is kept, so an engine ended by signal 9 reads (-9, '...').
    std::string out = "(";
    out += std::to_string(status);
    out += ", ";
    out += text::quoted(message);
    out += ')';
    return out;
}

} // namespace

// The base is initialised first and reads message by reference; only afterwards is the string
// moved into message_, so the text is built from intact contents.
TesseractError::TesseractError(long long status, std::string message)
    : Error(status_and_message(status, message)), status_(status), message_(std::move(message))
{
}

} // namespace bridge
