#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/winutil/TestWindows.h"
#include "winutil/TimedMessage.h"

using testing_windows::TestWindow;
using winutil::ShowTimedMessage;

namespace {

constexpr int kMessageTextId = 0xFFFF;
constexpr DWORD kRescueAfterMs = 12000;

// What a watcher on another thread saw of the message box of this process.
struct SeenBox {
  HWND box = nullptr;
  DWORD shownAt = 0;
  DWORD goneAt = 0;  // when it stopped being visible
  bool rescued = false;  // the watcher had to close it
  std::string title;
  std::string text;
  HWND owner = nullptr;
  std::vector<int> buttons;
  bool hasIcon = false;
};

HWND FindOwnBox() {
  for (HWND h = ::FindWindowExA(nullptr, nullptr, "#32770", nullptr); h;
       h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(h)) return h;
  }
  return nullptr;
}

std::string TextOf(HWND h) {
  char buffer[512] = {};
  ::GetWindowTextA(h, buffer, sizeof buffer);
  return buffer;
}

// Waits for the box, notes what it shows and, when `press` is given, clicks that
// button; then notes when the box goes. (Wine without a window manager spends two
// more seconds hiding a window, so the time the call takes says less.)
class BoxWatcher {
 public:
  explicit BoxWatcher(std::optional<int> press = std::nullopt)
      : thread_([this, press] { Watch(press); }) {}
  ~BoxWatcher() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const SeenBox& Seen() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  void Watch(std::optional<int> press) {
    while (!stop_) {
      if (HWND box = FindOwnBox()) {
        Note(box);
        if (press) ::PostMessageA(::GetDlgItem(box, *press), BM_CLICK, 0, 0);
        while (!stop_ && ::IsWindow(box) && ::IsWindowVisible(box)) {
          if (::GetTickCount() - seen_.shownAt > kRescueAfterMs) {
            // A box that stays open would hang the test; close it and fail instead.
            seen_.rescued = true;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            break;
          }
          ::Sleep(5);
        }
        seen_.goneAt = ::GetTickCount();
        return;
      }
      ::Sleep(5);
    }
  }
  void Note(HWND box) {
    seen_.box = box;
    seen_.shownAt = ::GetTickCount();
    ::Sleep(100);  // let the box finish laying itself out
    seen_.title = TextOf(box);
    seen_.text = TextOf(::GetDlgItem(box, kMessageTextId));
    seen_.owner = ::GetWindow(box, GW_OWNER);
    char className[32];
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      ::GetClassNameA(c, className, sizeof className);
      const LONG style = ::GetWindowLongA(c, GWL_STYLE);
      if (lstrcmpiA(className, "Button") == 0 && ::IsWindowVisible(c)) {
        seen_.buttons.push_back(::GetDlgCtrlID(c));
      }
      if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
          ::SendMessageA(c, STM_GETICON, 0, 0) != 0) {
        seen_.hasIcon = true;
      }
    }
  }

  std::atomic<bool> stop_{false};
  SeenBox seen_;
  std::thread thread_;
};

// Nothing given: the box takes the process's visible window as its owner, the
// friendly-reminder title, no text, one OK button and no icon, and it closes by
// itself after five seconds.
TEST(TimedMessage, DefaultsCloseByThemselvesAfterFiveSeconds) {
  TestWindow owner("owner of the box", true);
  BoxWatcher watcher;
  const DWORD start = ::GetTickCount();
  const std::int32_t result = ShowTimedMessage();
  const DWORD elapsed = ::GetTickCount() - start;
  const SeenBox& seen = watcher.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_FALSE(seen.rescued) << "the box did not close by itself";
  EXPECT_LT(seen.shownAt - start, 700u) << "the owner search should end at once";
  EXPECT_EQ(seen.owner, owner.Get());
  EXPECT_EQ(seen.title, "友情提醒");
  EXPECT_EQ(seen.text, "");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(seen.hasIcon);
  EXPECT_GE(seen.goneAt - seen.shownAt, 4900u);
  EXPECT_LT(seen.goneAt - seen.shownAt, 6500u);
  EXPECT_GE(elapsed, 4900u);
  EXPECT_LT(elapsed, 9000u);
  EXPECT_FALSE(::IsWindow(seen.box));
  EXPECT_EQ(result, winutil::kMessageBoxTimedOut - 1);
}

// With no visible window the owner search runs its full second, and the box has no owner.
TEST(TimedMessage, WithoutVisibleWindowBoxComesAfterOneSecondUnowned) {
  TestWindow hidden("hidden", false);
  BoxWatcher watcher;
  const DWORD start = ::GetTickCount();
  ShowTimedMessage(Text("no owner here"), std::nullopt, std::nullopt, std::nullopt, 1500);
  const DWORD elapsed = ::GetTickCount() - start;
  const SeenBox& seen = watcher.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_FALSE(seen.rescued) << "the box did not close by itself";
  EXPECT_GE(seen.shownAt - start, 950u);
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_EQ(seen.text, "no owner here");
  EXPECT_GE(seen.goneAt - seen.shownAt, 1400u);
  EXPECT_LT(seen.goneAt - seen.shownAt, 3000u);
  EXPECT_GE(elapsed, 2400u);
  EXPECT_LT(elapsed, 6500u);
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
  const PressCase& c = GetParam();
  TestWindow owner("given owner", false);
  BoxWatcher watcher(c.press);
  const DWORD start = ::GetTickCount();
  const std::int32_t result =
      ShowTimedMessage(Text("press a button"), c.style, Text(""), owner.Get(), 10000);
  const DWORD elapsed = ::GetTickCount() - start;
  const SeenBox& seen = watcher.Seen();

  ASSERT_NE(seen.box, nullptr);
  EXPECT_EQ(seen.owner, owner.Get());
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(seen.text, "press a button");
  EXPECT_EQ(seen.buttons, c.buttons);
  EXPECT_EQ(result, c.result);
  EXPECT_LT(seen.goneAt - seen.shownAt, 1000u);
  EXPECT_LT(elapsed, 5000u);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PressedButtonTest,
    ::testing::Values(PressCase{MB_OK, {IDOK}, IDOK, 0},
                      PressCase{MB_YESNO, {IDYES, IDNO}, IDNO, IDNO - 1},
                      PressCase{MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL - 1}));

}  // namespace
