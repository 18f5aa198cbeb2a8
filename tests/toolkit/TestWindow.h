// Helpers shared by the in-process tests: a small window loaded through the
// toolkit's loader, and message pumping while waiting.
#pragma once

#include <functional>

#include "base/Win32.h"
#include "toolkit/Form.h"

namespace testwindow {

// Pumps the calling thread's messages until `done` holds or `timeoutMs` passes.
// True when `done` held.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 30000);

// Handles every message that waits for the calling thread now, sent ones included:
// it posts itself a marker and pumps until the marker comes out.
void PumpWaiting();

// Destroys the window and removes the quit message that the last window posts.
void Close(toolkit::Form* form);

}  // namespace testwindow
