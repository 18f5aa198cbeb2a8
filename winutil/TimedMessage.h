// A message box that closes by itself once its time-out has passed.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Win32.h"
#include "text/Text.h"

namespace winutil {

// What the box gives when its time-out closed it, as Windows' own timed box does.
constexpr int kMessageBoxTimedOut = 32000;

// Shows the box and returns once it has closed: by the user, or by itself after
// `timeoutMs` (a time-out of 0 or below never closes it). The result is the
// pressed button's id minus one, so OK gives 0.
// Every argument is optional; a given one is passed on whatever its value:
//   text     none: no message text
//   style    0: an OK button and no icon
//   title    "友情提醒"
//   owner    the first visible top-level window of this process met within
//            1000 ms, or no owner
//   timeout  5000 ms
std::int32_t ShowTimedMessage(const std::optional<Text>& text = std::nullopt,
                              std::optional<std::uint32_t> style = std::nullopt,
                              const std::optional<Text>& title = std::nullopt,
                              std::optional<HWND> owner = std::nullopt,
                              std::optional<std::int32_t> timeoutMs = std::nullopt);

}  // namespace winutil
