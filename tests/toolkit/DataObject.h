// A data object such as a drag source hands to a drop target: files as CF_HDROP
// (a DROPFILES block, wide paths as Explorer gives them), or plain text.
#pragma once

#include <string>
#include <vector>

#include "base/Win32.h"

#include <ole2.h>

namespace testdrop {

// With one reference; Release() frees it.
IDataObject* MakeFileDrop(const std::vector<std::wstring>& paths);
IDataObject* MakeTextDrop(const std::string& text);

}  // namespace testdrop
