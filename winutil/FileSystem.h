// File-system questions that go straight to the Windows shell helpers.
#pragma once

#include "text/Text.h"

namespace winutil {

// True exactly when shlwapi's PathFileExistsA answers 1: for a file or a folder.
bool FileExists(const Text& path);

}  // namespace winutil
