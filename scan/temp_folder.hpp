#pragma once
// The temporary folder where the bridge exchanges files with the OCR engine,
// and the random names of those files.

#include <string>
#include <string_view>

namespace scan {

// The absolute path of the first usable folder among the platform's
// candidates (platform::temp_folder_candidates): one in which a test file
// can be created, written and deleted. It is chosen at the first call and
// kept for the rest of the run. Called on the event loop's thread only.
//
// Throws bridge::SystemError when no candidate is usable.
const std::string& temp_folder();

// Forgets the chosen folder, so that the next temp_folder() chooses again.
// For tests that point TMPDIR at a folder of their own.
void forget_temp_folder();

// `prefix` followed by `count` characters drawn at random from a to z,
// 0 to 9 and the underscore.
std::string random_name(std::string_view prefix, int count);

} // namespace scan
