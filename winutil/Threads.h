// Starting a Windows thread with the defaults the program relies on.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Scoped.h"

namespace winutil {

// Starts `routine` at once on a new thread with the system's default stack.
// `parameter` defaults to 0. The new thread's id goes into `threadId` when one is
// given; Windows always gets a place for it. The handle is the caller's; it holds
// no handle when Windows could not create the thread.
base::UniqueHandle StartThread(LPTHREAD_START_ROUTINE routine,
                               std::optional<std::intptr_t> parameter = std::nullopt,
                               DWORD* threadId = nullptr);

}  // namespace winutil
