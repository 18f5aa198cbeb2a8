// What the unit classes share when they make their controls.
#pragma once

#include "base/Win32.h"
#include "toolkit/Definition.h"

namespace toolkit {

// A hidden child control at the record's place, with the record's caption and tab
// stop, in the default GUI font. Null when Windows refuses.
HWND CreateChildControl(const UnitRecord& record, HWND parent, int id, const char* windowClass,
                        DWORD style, DWORD exStyle = 0);

HFONT DefaultGuiFont();

// Registers a window class of the program's own, with the arrow cursor; true when the
// class is there. Call it once per class (each caller keeps the answer in a static).
bool RegisterOwnWindowClass(const char* className, WNDPROC proc, HBRUSH background = nullptr);

}  // namespace toolkit
