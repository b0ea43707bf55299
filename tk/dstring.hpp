#pragma once
// A Tcl_DString owned for the length of one conversion by the toolkit.

#include "core/error.hpp"

#include <climits>
#include <cstddef>
#include <string>
#include <tcl.h>

namespace tk {

// A length in bytes as Tcl's calls take it.
inline int tcl_length(std::size_t bytes)
{
    if (bytes > static_cast<std::size_t>(INT_MAX))
        throw bridge::ToolkitError("a path too long for the toolkit");
    return static_cast<int>(bytes);
}

class DString {
public:
    DString() { Tcl_DStringInit(&text_); }
    ~DString() { Tcl_DStringFree(&text_); }
    DString(const DString&) = delete;
    DString& operator=(const DString&) = delete;

    Tcl_DString* get() { return &text_; }
    const char* data() { return Tcl_DStringValue(&text_); }
    std::size_t size() { return static_cast<std::size_t>(Tcl_DStringLength(&text_)); }
    std::string str() { return std::string(data(), size()); }

private:
    Tcl_DString text_;
};

} // namespace tk
