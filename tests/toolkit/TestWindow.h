// Helpers shared by the in-process tests: a small window loaded through the
// toolkit's loader, and message pumping while waiting.
#pragma once

#include <functional>

#include "toolkit/Form.h"
#include "winutil/Win32.h"

namespace testwindow {

// Pumps the calling thread's messages until `done` holds or `timeoutMs` passes.
// True when `done` held.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);

// Destroys the window and removes the quit message that the last window posts.
void Close(toolkit::Form* form);

}  // namespace testwindow
