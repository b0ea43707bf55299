#pragma once
// Where the bridge may exchange files with the OCR engine.

#include <string>
#include <vector>

namespace platform {

// The candidate folders, in the order they are tried: the folders named by
// TMPDIR, TEMP and TMP, then the platform's usual temporary folders, and
// last the current folder.
std::vector<std::string> temp_folder_candidates();

} // namespace platform
