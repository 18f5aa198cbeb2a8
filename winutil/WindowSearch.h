// Waiting for a visible top-level window of a process, and the three window
// questions that the wait asks of the one window that decides.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Win32.h"
#include "text/Text.h"

namespace winutil {

// The time-out that a search gets when none is given, or -1 (8 h 45 min 36 s).
constexpr std::int32_t kDefaultSearchTimeoutMs = 31536000;

// Walks the top-level windows again and again until it meets a visible one of
// `processId`, or until `timeoutMs` has passed (a limit of 0 or below ends the
// search before any window is looked at). That first window decides: it is the
// result when its text contains `titlePart` and its class name contains
// `classPart`, each test made only when its part is given (case-sensitive);
// otherwise the result is null. Pending messages of the calling thread are
// processed after every rejected window, except after an invisible one when
// `fastSkip` is true.
HWND FindProcessWindow(std::int32_t processId,
                       const std::optional<Text>& titlePart = std::nullopt,
                       const std::optional<Text>& classPart = std::nullopt,
                       std::optional<std::int32_t> timeoutMs = std::nullopt,
                       std::optional<bool> fastSkip = std::nullopt);

// The id of the process that created the window; 0 when Windows gives none.
std::int32_t WindowProcessId(HWND window);

// The window's text, as long as it was when its length was asked.
Text WindowText(HWND window);

// The window's class name, at most 49 bytes.
Text WindowClassName(HWND window);

}  // namespace winutil
