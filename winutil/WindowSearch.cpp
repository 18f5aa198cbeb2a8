#include "winutil/WindowSearch.h"

#include "toolkit/Events.h"

namespace winutil {
namespace {

constexpr int kClassNameBuffer = 50;

// A buffer that Windows filled ends at its first zero byte. A call that fails
// leaves the buffer as it was; the zero put in front first makes that no text
// rather than a row of blanks.
Text UpToZero(Text buffer) {
  const auto zero = buffer.find('\0');
  if (zero != Text::npos) buffer.resize(zero);
  return buffer;
}

bool Contains(const Text& text, const Text& part) { return FindText(text, part) != -1; }

// The window that decides: its texts are read even when no part is given.
HWND Decide(HWND window, const std::optional<Text>& titlePart,
            const std::optional<Text>& classPart) {
  const Text title = WindowText(window);
  const Text className = WindowClassName(window);
  if (titlePart && !Contains(title, *titlePart)) return nullptr;
  if (classPart && !Contains(className, *classPart)) return nullptr;
  return window;
}

}  // namespace

std::int32_t WindowProcessId(HWND window) {
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  return static_cast<std::int32_t>(processId);
}

Text WindowText(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  Text buffer = BlankText(length + 1);
  buffer[0] = '\0';
  ::GetWindowTextA(window, buffer.data(), length + 1);
  return UpToZero(std::move(buffer));
}

Text WindowClassName(HWND window) {
  Text buffer = BlankText(kClassNameBuffer);
  buffer[0] = '\0';
  ::GetClassNameA(window, buffer.data(), kClassNameBuffer);
  return UpToZero(std::move(buffer));
}

HWND FindProcessWindow(std::int32_t processId, const std::optional<Text>& titlePart,
                       const std::optional<Text>& classPart, std::optional<std::int32_t> timeoutMs,
                       std::optional<bool> fastSkip) {
  const std::uint32_t start = toolkit::TickCount();
  const std::int64_t limit =
      (timeoutMs && *timeoutMs != -1) ? *timeoutMs : kDefaultSearchTimeoutMs;
  const bool skipFast = fastSkip.value_or(false);

  HWND window = nullptr;
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
  while (static_cast<std::int64_t>(toolkit::TickCount() - start) < limit) {
    window = ::FindWindowExA(nullptr, window, nullptr, nullptr);
    if (::IsWindow(window) == TRUE) {
      if (!::IsWindowVisible(window)) {
        if (skipFast) continue;
      } else if (WindowProcessId(window) == processId) {
        return Decide(window, titlePart, classPart);
      }
    }
    toolkit::ProcessPendingEvents();
  }
  return nullptr;
}

}  // namespace winutil
