// The timed box, watched from its own thread. Hooks on the test thread, which is
// the box's thread, see the box as it is created, when it has laid itself out, and
// when it starts to close, so every time here is measured from the box's creation,
// the moment the time-out starts to run.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Scoped.h"
#include "tests/winutil/TestWindows.h"
#include "winutil/TimedMessage.h"

using testing_windows::TestWindow;
using winutil::ShowTimedMessage;

namespace {

constexpr int kMessageTextId = 0xFFFF;
constexpr char kDialogClass[] = "#32770";

// A loaded machine only ever makes a box close later, never earlier: the lower
// bounds allow for the tick count's own steps, the upper ones for a busy machine.
constexpr DWORD kTickSlackMs = 50;
constexpr DWORD kLateAllowanceMs = 3000;
// A box still open this long after its creation would hang the test; it is closed
// then and the test fails.
constexpr UINT kRescueAfterMs = 20000;

// What the hooks saw of the first message box made on this thread.
struct SeenBox {
  HWND box = nullptr;
  DWORD createdAt = 0;
  DWORD closingAt = 0;  // when it was first hidden: by a button or by its time-out
  bool rescued = false;
  std::string title;
  std::string text;
  HWND owner = nullptr;
  std::vector<int> buttons;
  bool hasIcon = false;
};

std::string TextOf(HWND h) {
  char buffer[512] = {};
  ::GetWindowTextA(h, buffer, sizeof buffer);
  return buffer;
}

bool IsDialog(HWND h) {
  char className[sizeof kDialogClass + 1] = {};
  ::GetClassNameA(h, className, sizeof className);
  return lstrcmpA(className, kDialogClass) == 0;
}

// Records the box of one ShowTimedMessage call on this thread. With `press`, that
// button is clicked as soon as the box has laid itself out.
class BoxRecorder {
 public:
  explicit BoxRecorder(std::optional<int> press = std::nullopt) : press_(press) {
    tRecorder = this;
    creation_.Reset(::SetWindowsHookExA(WH_CBT, OnCbt, nullptr, ::GetCurrentThreadId()));
    calls_.Reset(::SetWindowsHookExA(WH_CALLWNDPROC, OnCall, nullptr, ::GetCurrentThreadId()));
    returns_.Reset(
        ::SetWindowsHookExA(WH_CALLWNDPROCRET, OnReturn, nullptr, ::GetCurrentThreadId()));
    rescueTimer_ = ::SetTimer(nullptr, 0, kRescueAfterMs, Rescue);
  }
  ~BoxRecorder() {
    ::KillTimer(nullptr, rescueTimer_);
    tRecorder = nullptr;
  }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  const SeenBox& Seen() const { return seen_; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    BoxRecorder* self = tRecorder;
    if (self && code == HCBT_CREATEWND && !self->seen_.box &&
        IsDialog(reinterpret_cast<HWND>(wParam))) {
      self->seen_.box = reinterpret_cast<HWND>(wParam);
      self->seen_.createdAt = ::GetTickCount();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Hiding is where the box closes for the user; Wine may take a while longer to
  // destroy it.
  static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam) {
    BoxRecorder* self = tRecorder;
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (self && code == HC_ACTION && call->hwnd == self->seen_.box && !self->seen_.closingAt) {
      const bool hiding =
          (call->message == WM_WINDOWPOSCHANGING &&
           (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW)) ||
          (call->message == WM_SHOWWINDOW && !call->wParam);
      if (hiding) self->seen_.closingAt = ::GetTickCount();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Once WM_INITDIALOG has returned, the box shows what it will show.
  static LRESULT CALLBACK OnReturn(int code, WPARAM wParam, LPARAM lParam) {
    BoxRecorder* self = tRecorder;
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (self && code == HC_ACTION && call->message == WM_INITDIALOG &&
        call->hwnd == self->seen_.box) {
      self->Note(call->hwnd);
      if (self->press_) {
        ::PostMessageA(::GetDlgItem(call->hwnd, *self->press_), BM_CLICK, 0, 0);
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static void CALLBACK Rescue(HWND, UINT, UINT_PTR, DWORD) {
    BoxRecorder* self = tRecorder;
    if (!self || !self->seen_.box || !::IsWindow(self->seen_.box)) return;
    self->seen_.rescued = true;
    ::PostMessageA(self->seen_.box, WM_COMMAND, IDOK, 0);
  }

  void Note(HWND box) {
    seen_.title = TextOf(box);
    seen_.text = TextOf(::GetDlgItem(box, kMessageTextId));
    seen_.owner = ::GetWindow(box, GW_OWNER);
    char className[32];
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      ::GetClassNameA(c, className, sizeof className);
      const LONG style = ::GetWindowLongA(c, GWL_STYLE);
      if (lstrcmpiA(className, "Button") == 0 && (style & WS_VISIBLE)) {
        seen_.buttons.push_back(::GetDlgCtrlID(c));
      }
      if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
          ::SendMessageA(c, STM_GETICON, 0, 0) != 0) {
        seen_.hasIcon = true;
      }
    }
  }

  static thread_local BoxRecorder* tRecorder;

  std::optional<int> press_;
  SeenBox seen_;
  base::ScopedHook creation_;
  base::ScopedHook calls_;
  base::ScopedHook returns_;
  UINT_PTR rescueTimer_ = 0;
};

thread_local BoxRecorder* BoxRecorder::tRecorder = nullptr;

DWORD Life(const SeenBox& seen) { return seen.closingAt - seen.createdAt; }

// Nothing given: the box takes the process's visible window as its owner, the
// friendly-reminder title, no text, one OK button and no icon, and it closes by
// itself after five seconds.
TEST(TimedMessage, DefaultsCloseByThemselvesAfterFiveSeconds) {
  TestWindow owner("owner of the box", true);
  BoxRecorder recorder;
  const DWORD start = ::GetTickCount();
  const std::int32_t result = ShowTimedMessage();
  const SeenBox& seen = recorder.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_FALSE(seen.rescued) << "the box did not close by itself";
  // Less than the full second that a search finding nothing would take.
  EXPECT_LT(seen.createdAt - start, 1000u) << "the owner search should end at once";
  EXPECT_EQ(seen.owner, owner.Get());
  EXPECT_EQ(seen.title, "友情提醒");
  EXPECT_EQ(seen.text, "");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(seen.hasIcon);
  ASSERT_NE(seen.closingAt, 0u);
  EXPECT_GE(Life(seen), 5000u - kTickSlackMs);
  EXPECT_LT(Life(seen), 5000u + kLateAllowanceMs);
  EXPECT_FALSE(::IsWindow(seen.box));
  EXPECT_EQ(result, winutil::kMessageBoxTimedOut - 1);
}

// With no visible window the owner search runs its full second, and the box has no owner.
TEST(TimedMessage, WithoutVisibleWindowBoxComesAfterOneSecondUnowned) {
  TestWindow hidden("hidden", false);
  BoxRecorder recorder;
  const DWORD start = ::GetTickCount();
  ShowTimedMessage(Text("no owner here"), std::nullopt, std::nullopt, std::nullopt, 1500);
  const SeenBox& seen = recorder.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_FALSE(seen.rescued) << "the box did not close by itself";
  EXPECT_GE(seen.createdAt - start, 1000u - kTickSlackMs);
  EXPECT_LT(seen.createdAt - start, 1000u + kLateAllowanceMs);
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_EQ(seen.text, "no owner here");
  ASSERT_NE(seen.closingAt, 0u);
  EXPECT_GE(Life(seen), 1500u - kTickSlackMs);
  EXPECT_LT(Life(seen), 1500u + kLateAllowanceMs);
}

struct PressCase {
  std::uint32_t style;
  std::vector<int> buttons;
  int press;
  std::int32_t result;
};

class PressedButtonTest : public ::testing::TestWithParam<PressCase> {};

// Every argument given, an empty title included: the pressed button's id comes
// back one lower, long before the time-out.
TEST_P(PressedButtonTest, ResultIsButtonIdMinusOne) {
  constexpr std::int32_t kTimeoutMs = 10000;
  const PressCase& c = GetParam();
  TestWindow owner("given owner", false);
  BoxRecorder recorder(c.press);
  const std::int32_t result =
      ShowTimedMessage(Text("press a button"), c.style, Text(""), owner.Get(), kTimeoutMs);
  const SeenBox& seen = recorder.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_FALSE(seen.rescued);
  EXPECT_EQ(seen.owner, owner.Get());
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(seen.text, "press a button");
  EXPECT_EQ(seen.buttons, c.buttons);
  EXPECT_EQ(result, c.result);
  ASSERT_NE(seen.closingAt, 0u);
  EXPECT_LT(Life(seen), static_cast<DWORD>(kTimeoutMs) - kLateAllowanceMs);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PressedButtonTest,
    ::testing::Values(PressCase{MB_OK, {IDOK}, IDOK, 0},
                      PressCase{MB_YESNO, {IDYES, IDNO}, IDNO, IDNO - 1},
                      PressCase{MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL - 1}));

}  // namespace
