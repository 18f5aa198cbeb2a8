// Hands a piece of work to the thread that owns a toolkit window, so that a worker
// thread may read and write units without touching a control from the wrong thread.
#pragma once

#include <functional>

#include "base/Win32.h"

namespace toolkit {

// Runs `work` on the thread that owns `hwnd` (at once when that is the calling thread)
// and returns once it has run, or without running it when the window is gone or its
// thread does not take the call within a bounded time: the caller never blocks for
// ever on a window thread that is itself waiting. Work given up on never runs later.
void RunOnWindowThread(HWND hwnd, std::function<void()> work);

// The message a toolkit window answers by running a handed-over piece of work.
UINT WindowThreadCallMessage();
// Called by the window procedure for that message.
void RunHandedOverCall(LPARAM lParam);

// How many records of handed-over calls exist now. Each lives only as long as its
// RunOnWindowThread call, so this is 0 whenever no such call is under way.
int HandedOverCallsAlive();

}  // namespace toolkit
