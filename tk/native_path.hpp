#pragma once
// Where a path crosses between the toolkit and the file system.
//
// Tcl keeps text in a form of its own: UTF-8 in which a character beyond
// U+FFFF is a surrogate pair, each half written as three bytes. A path
// that the toolkit hands over (the folder chooser's answer) is in that
// form, and so must be every path that the toolkit shows (the setup
// window's entry). The bridge keeps paths in the platform's form: on POSIX
// the bytes of the file system's name, in the character set of the
// toolkit's system encoding (the locale's); on Windows UTF-8, which
// becomes UTF-16 at each Windows call. Both directions use the toolkit's
// own conversion, so a name means here what it meant in the toolkit's
// dialog.
//
// The toolkit must be running (an Interp exists) when these are called.

#include <string>
#include <string_view>

namespace tk {

// A path from the toolkit in the platform's form. Where the toolkit's own
// conversion cannot hold a character (a name typed into the chooser that
// the locale's character set lacks), it does what the toolkit's own file
// commands do with it.
std::string native_path(std::string_view toolkit_text);

// A path in the platform's form as the toolkit's text, to show.
std::string toolkit_text(std::string_view native_path);

} // namespace tk
