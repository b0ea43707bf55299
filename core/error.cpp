#include "core/error.hpp"

#include "text/quoted.hpp"

#include <cstring>

namespace bridge {

SystemError::SystemError(int error_number, const std::string& what_was_done)
    : Error(what_was_done + ": " + std::strerror(error_number)), error_number_(error_number)
{
}

TesseractNotFoundError::TesseractNotFoundError(const std::string& engine_path)
    : Error(engine_path + " is not installed or it's not in your PATH. See README file for more information.")
{
}

TesseractError::TesseractError(int status, std::string message)
    : Error("(" + std::to_string(status) + ", " + text::quoted(message) + ")"), status_(status),
      message_(std::move(message))
{
}

} // namespace bridge
