/*
 * Passes the path to shlwapi and narrows its answer to bool.
 */
#include "winutil/FileSystem.h"

#include "base/Win32.h"
#include <shlwapi.h>

namespace winutil {

bool FileExists(const Text& path) { return ::PathFileExistsA(path.c_str()) == 1; }

}  // namespace winutil
