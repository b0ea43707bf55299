#pragma once
// The callback error report: a header line saying which callback failed,
// then the trace, one line for each step that was under way (outermost
// first, from bridge::with_context), ending with "<kind>: <message>".
//
//   Callback failed: scan_for_alert
//     in scan_for_alert
//     while recognizing the text under the frame
//   TesseractError: (1, 'Error opening data file')

#include <exception>
#include <string>
#include <string_view>

namespace tk {

std::string format_error_report(std::string_view callback_name, std::exception_ptr error);

// The last line of the trace alone: "<kind>: <message>" of the innermost
// error, without the steps that led to it.
std::string describe_error(std::exception_ptr error);

// Every line of the trace after the header, each ended by a line feed.
// Start-up uses it too, below its own header "Start-up failed".
std::string format_trace(std::exception_ptr error);

} // namespace tk
