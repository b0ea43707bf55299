// POSIX: the toolkit's system encoding, the one that Tcl's own file
// commands use for names (from the locale; iso8859-1 under LANG=C, so that
// every byte of a name comes back as it is on disk).

#include "tk/native_path.hpp"

#include "tk/dstring.hpp"

#include <tcl.h>

namespace tk {

std::string native_path(std::string_view toolkit_text)
{
    DString out;
    // NULL: the system encoding.
    Tcl_UtfToExternalDString(nullptr, toolkit_text.data(), tcl_length(toolkit_text.size()), out.get());
    return out.str();
}

std::string toolkit_text(std::string_view native_path)
{
    DString out;
    Tcl_ExternalToUtfDString(nullptr, native_path.data(), tcl_length(native_path.size()), out.get());
    return out.str();
}

} // namespace tk
