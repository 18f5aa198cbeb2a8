// The box is user32's MessageBoxTimeoutA, which Windows does not document and
// which Wine exports but lets stay open for ever. So the box is also closed from
// here: a hook on this thread catches the box as it is created and gives it a
// timer of the same length, whose expiry ends the box like Windows' own time-out.
// Timer and box live on one thread, so the box cannot be gone in between.
#include "winutil/TimedMessage.h"

#include "base/Scoped.h"
#include "toolkit/Program.h"
#include "winutil/WindowSearch.h"

namespace winutil {
namespace {

using MessageBoxTimeoutAFunction = int(WINAPI*)(HWND owner, LPCSTR text, LPCSTR title, UINT style,
                                                WORD language, DWORD timeoutMs);

constexpr char kDefaultTitle[] = "友情提醒";
constexpr std::uint32_t kDefaultStyle = 0;
constexpr std::int32_t kDefaultTimeoutMs = 5000;
constexpr std::int32_t kOwnerSearchTimeoutMs = 1000;
constexpr char kDialogClass[] = "#32770";
constexpr UINT_PTR kCloseTimerId = 0x4D42;

constexpr char kMissingFunctionMessage[] = "无法在 user32.dll 中找到 MessageBoxTimeoutA";

MessageBoxTimeoutAFunction BindMessageBoxTimeout() {
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
  auto function = user32 ? reinterpret_cast<MessageBoxTimeoutAFunction>(
                               reinterpret_cast<void*>(::GetProcAddress(user32, "MessageBoxTimeoutA")))
                         : nullptr;
  if (!function) toolkit::FatalError(kMissingFunctionMessage);
  return function;
}

// The box of the innermost ShowTimedMessage on this thread that is still waiting
// for its box to be created. A handler that runs while a box is shown may show
// another one; each call keeps the one it replaced and puts it back.
struct PendingBox {
  UINT timeoutMs = 0;
  HWND box = nullptr;
};
thread_local PendingBox* tPendingBox = nullptr;

void CALLBACK EndTimedOutBox(HWND box, UINT, UINT_PTR timerId, DWORD) {
  ::KillTimer(box, timerId);
  ::EndDialog(box, kMessageBoxTimedOut);
}

bool IsDialogWindow(HWND window) {
  char className[sizeof kDialogClass + 1] = {};
  ::GetClassNameA(window, className, sizeof className);
  return lstrcmpA(className, kDialogClass) == 0;
}

LRESULT CALLBACK CatchBoxCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && tPendingBox && !tPendingBox->box) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (IsDialogWindow(window)) {
      tPendingBox->box = window;
      ::SetTimer(window, kCloseTimerId, tPendingBox->timeoutMs, EndTimedOutBox);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

int ShowClosingAfter(MessageBoxTimeoutAFunction show, HWND owner, const char* text,
                     const char* title, UINT style, std::int32_t timeoutMs) {
  if (timeoutMs <= 0) return show(owner, text, title, style, 0, static_cast<DWORD>(timeoutMs));

  PendingBox pending;
  pending.timeoutMs = static_cast<UINT>(timeoutMs);
  PendingBox* const outer = std::exchange(tPendingBox, &pending);
  base::ScopedHook hook(
      ::SetWindowsHookExA(WH_CBT, CatchBoxCreation, nullptr, ::GetCurrentThreadId()));
  const int result = show(owner, text, title, style, 0, static_cast<DWORD>(timeoutMs));
  tPendingBox = outer;
  return result;
}

}  // namespace

std::int32_t ShowTimedMessage(const std::optional<Text>& text, std::optional<std::uint32_t> style,
                              const std::optional<Text>& title, std::optional<HWND> owner,
                              std::optional<std::int32_t> timeoutMs) {
  static const MessageBoxTimeoutAFunction show = BindMessageBoxTimeout();

  const HWND boxOwner =
      owner ? *owner
            : FindProcessWindow(static_cast<std::int32_t>(::GetCurrentProcessId()), std::nullopt,
                                std::nullopt, kOwnerSearchTimeoutMs);
  const char* const boxText = text ? text->c_str() : nullptr;
  const char* const boxTitle = title ? title->c_str() : kDefaultTitle;
  const UINT boxStyle = style.value_or(kDefaultStyle);
  const std::int32_t boxTimeoutMs = timeoutMs.value_or(kDefaultTimeoutMs);

  const int r = ShowClosingAfter(show, boxOwner, boxText, boxTitle, boxStyle, boxTimeoutMs);
  return r - 1;
}

}  // namespace winutil
