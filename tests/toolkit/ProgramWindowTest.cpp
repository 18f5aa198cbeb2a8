// mirabelt.exe as the user sees it: started beside this test program, its window
// inspected from outside.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Win32.h"
#include "tests/toolkit/ChildProcess.h"

#include <commctrl.h>

namespace {

using testchild::ClassOf;
using testchild::TextOf;

constexpr char kCaption[] = "Mirabelt  By：Ostrafel";

// How long a test waits for the program to show something before it gives up; a
// loaded machine takes a fraction of it.
constexpr DWORD kAmpleMs = 30000;

// True once `done` holds, checked every `everyMs`; false when it still does not
// after kAmpleMs.
bool WaitUntil(const std::function<bool()>& done, DWORD everyMs = 20) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > kAmpleMs) return false;
    ::Sleep(everyMs);
  }
  return true;
}

struct UnitView {
  const char* name;
  const char* windowClass;
  RECT place;  // left, top, right, bottom in the parent's client area
  bool inGroup;
  bool tabStop;
  const char* text;
};

// Every unit that has a window; the file dialog and the drop target have none.
const UnitView kUnits[] = {
    {"标签3", "Static", {144, 176, 184, 208}, false, false, "进度："},
    {"进度条1", "msctls_progress32", {184, 176, 408, 208}, false, false, ""},
    {"按钮3", "Button", {408, 176, 482, 208}, false, true, "开始生成"},
    {"按钮2", "Button", {408, 120, 482, 152}, false, true, "保存路径"},
    {"按钮1", "Button", {408, 48, 482, 80}, false, true, "选择原素材"},
    {"标签2", "Static", {144, 88, 400, 120}, false, false, "保存路径(若不选择，默认软件根目录)："},
    {"编辑框_生成文件", "Edit", {144, 120, 408, 152}, false, true, ""},
    {"标签1", "Static", {144, 8, 440, 40}, false, false, "视频路径（win10可能不支持拖放，请使用按钮选择）："},
    {"编辑框_原文件", "Edit", {144, 48, 408, 80}, false, true, ""},
    {"分组框25", "MirabeltGroupBox", {1, 3, 141, 225}, false, false, ""},
    {"图片框10", "MirabeltPictureBox", {3, 9, 136, 79}, true, false, ""},
    {"图片框11", "MirabeltPictureBox", {3, 79, 136, 149}, true, false, ""},
    {"图片框12", "MirabeltPictureBox", {3, 149, 136, 218}, true, false, ""},
};

bool SameClass(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    child_ = testchild::Start(testchild::OwnFolder() + "mirabelt.exe", "");
    ASSERT_NE(child_.id, 0u) << "mirabelt.exe beside the test program";
    window_ = testchild::WaitForWindow(child_.id, "MirabeltForm", nullptr);
    ASSERT_NE(window_, nullptr);
    for (HWND hwnd : testchild::Descendants(window_)) {
      HWND parent = ::GetParent(hwnd);
      RECT place = testchild::PlaceInParent(hwnd);
      for (const auto& unit : kUnits) {
        bool parentMatches = unit.inGroup ? parent != window_ : parent == window_;
        if (parentMatches && SameRect(place, unit.place)) units_[unit.name] = hwnd;
      }
    }
  }
  void TearDown() override {
    if (window_ && ::IsWindow(window_)) ::PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    testchild::WaitForExit(child_, 10000);
    testchild::EndIfRunning(child_);
  }

  // The unit whose window that is, by the place it stands at.
  std::string NameOf(HWND hwnd) {
    for (const auto& [name, unit] : units_) {
      if (unit == hwnd) return name;
    }
    return "(none)";
  }

  testchild::Child child_;
  HWND window_ = nullptr;
  std::map<std::string, HWND> units_;
};

TEST_F(ProgramWindowTest, OpensCentredWithItsOuterSizeCaptionAndFixedFrame) {
  RECT outer;
  ::GetWindowRect(window_, &outer);
  EXPECT_EQ(outer.right - outer.left, 489);
  EXPECT_EQ(outer.bottom - outer.top, 256);
  EXPECT_EQ(outer.left, (::GetSystemMetrics(SM_CXSCREEN) - 489) / 2);
  EXPECT_EQ(outer.top, (::GetSystemMetrics(SM_CYSCREEN) - 256) / 2);
  EXPECT_EQ(TextOf(window_), kCaption);

  LONG style = ::GetWindowLongA(window_, GWL_STYLE);
  LONG exStyle = ::GetWindowLongA(window_, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & (WS_MINIMIZE | WS_MAXIMIZE));
  EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(::GetWindow(window_, GW_OWNER), nullptr);
}

TEST_F(ProgramWindowTest, EveryUnitStandsInItsPlaceWithItsClassTextAndVisibility) {
  EXPECT_EQ(testchild::Descendants(window_).size(), std::size(kUnits));
  for (const auto& unit : kUnits) {
    SCOPED_TRACE(unit.name);
    auto found = units_.find(unit.name);
    ASSERT_NE(found, units_.end());
    HWND hwnd = found->second;
    EXPECT_TRUE(SameClass(ClassOf(hwnd), unit.windowClass)) << ClassOf(hwnd);
    EXPECT_EQ(TextOf(hwnd), unit.text);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
    EXPECT_EQ((::GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) != 0, unit.tabStop);
    if (unit.inGroup) {
      EXPECT_EQ(::GetParent(hwnd), units_["分组框25"]);
    }
  }
}

// The font and the icons are checked in-process (HandlersTest): Wine answers
// WM_GETFONT and WM_GETICON from another process with no handle.
TEST_F(ProgramWindowTest, UnitsHaveTheirKindsSettings) {
  for (const auto& unit : kUnits) {
    SCOPED_TRACE(unit.name);
    HWND hwnd = units_[unit.name];
    ASSERT_NE(hwnd, nullptr);
    LONG style = ::GetWindowLongA(hwnd, GWL_STYLE);
    LONG exStyle = ::GetWindowLongA(hwnd, GWL_EXSTYLE);
    std::string kind = unit.windowClass;
    if (kind == "Static") {
      EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
      EXPECT_TRUE(style & SS_CENTERIMAGE);
      EXPECT_FALSE(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    } else if (kind == "Button") {
      EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);  // not the default button
      EXPECT_TRUE(style & BS_MULTILINE);
      EXPECT_EQ(style & BS_CENTER, BS_CENTER);
      EXPECT_EQ(style & BS_VCENTER, BS_VCENTER);
    } else if (kind == "Edit") {
      EXPECT_TRUE(style & ES_AUTOHSCROLL);
      EXPECT_FALSE(style & (ES_MULTILINE | ES_PASSWORD | ES_READONLY | ES_UPPERCASE |
                            ES_LOWERCASE | ES_NUMBER | ES_CENTER | ES_RIGHT));
      EXPECT_TRUE(exStyle & WS_EX_CLIENTEDGE);
    } else if (kind == "msctls_progress32") {
      EXPECT_FALSE(style & (PBS_SMOOTH | PBS_VERTICAL));
      EXPECT_TRUE(exStyle & WS_EX_STATICEDGE);
      EXPECT_EQ(::SendMessageA(hwnd, PBM_GETRANGE, TRUE, 0), 0);
      EXPECT_EQ(::SendMessageA(hwnd, PBM_GETRANGE, FALSE, 0), 100);
      EXPECT_EQ(::SendMessageA(hwnd, PBM_GETPOS, 0, 0), 0);
    } else if (kind == "MirabeltPictureBox") {
      EXPECT_FALSE(style & (WS_BORDER | WS_DLGFRAME));
      EXPECT_FALSE(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE));
    }
  }
}

// The colour of the screen at a point of a window's client area.
COLORREF PixelAt(HWND hwnd, int x, int y) {
  POINT point{x, y};
  ::ClientToScreen(hwnd, &point);
  HDC screen = ::GetDC(nullptr);
  COLORREF colour = ::GetPixel(screen, point.x, point.y);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

// A checksum of what the screen shows of the window's client area.
unsigned long long Picture(HWND hwnd) {
  RECT client;
  ::GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  int width = client.right;
  int height = client.bottom;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  unsigned long long sum = 1469598103934665603ull;
  const auto* pixels = static_cast<const unsigned char*>(bits);
  for (int i = 0; i < width * height * 4; ++i) sum = (sum ^ pixels[i]) * 1099511628211ull;
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return sum;
}

TEST_F(ProgramWindowTest, WhiteShowsOnlyInTheGroupBoxMarginsOnTheButtonFace) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF white = RGB(255, 255, 255);
  HWND group = units_["分组框25"];
  struct Point {
    const char* where;
    HWND window;
    int x, y;
    COLORREF colour;
    bool same;  // the colour there, or any other
  } const points[] = {
      {"between the group box and the labels", window_, 142, 150, face, true},
      {"between the box and the bar", window_, 300, 166, face, true},
      {"left of the pictures", group, 2, 120, white, true},
      {"right of them", group, 137, 120, white, true},
      {"below them", group, 70, 219, white, true},
      {"the picture itself", group, 70, 40, white, false},
  };
  auto shows = [](const Point& p) { return (PixelAt(p.window, p.x, p.y) == p.colour) == p.same; };
  // The window reaches the screen some time after it is shown: wait until it shows
  // all of it, and say what was missing if it never does.
  WaitUntil([&] { return std::all_of(std::begin(points), std::end(points), shows); });
  for (const Point& p : points) {
    EXPECT_TRUE(shows(p)) << p.where << ": " << std::hex << PixelAt(p.window, p.x, p.y);
  }
}

// Each box goes to its next frame every 0.8 s. The screen is read every 20 ms, so a
// change is seen somewhat late, never early, and a loaded machine only adds to the
// delay; over five frames that lateness shrinks to a small part of each. The first
// change seen may be the window's first paint, so the frames are counted from the
// second.
TEST_F(ProgramWindowTest, EachPictureChangesFrameAboutEveryEightTenthsOfASecond) {
  constexpr size_t kIntervals = 5;
  constexpr double kFrameDelayMs = 800;
  const char* boxes[] = {"图片框10", "图片框11", "图片框12"};
  std::vector<unsigned long long> last(3);
  std::vector<std::vector<DWORD>> changes(3);
  for (int i = 0; i < 3; ++i) last[i] = Picture(units_[boxes[i]]);
  auto enough = [&] {
    for (int i = 0; i < 3; ++i) {
      unsigned long long now = Picture(units_[boxes[i]]);
      if (now != last[i]) changes[i].push_back(::GetTickCount());
      last[i] = now;
    }
    return std::all_of(changes.begin(), changes.end(), [&](const std::vector<DWORD>& seen) {
      return seen.size() > kIntervals + 1;
    });
  };
  WaitUntil(enough);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(boxes[i]);
    ASSERT_GT(changes[i].size(), kIntervals + 1) << "the picture stopped changing";
    const std::vector<DWORD>& seen = changes[i];
    const double mean = static_cast<double>(seen[kIntervals + 1] - seen[1]) / kIntervals;
    EXPECT_GE(mean, kFrameDelayMs - 100);
    EXPECT_LT(mean, kFrameDelayMs + 400);
  }
}

}  // namespace

namespace {

void Press(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *it;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Keys go to the foreground window: these tests run alone (RUN_SERIAL).
class ProgramKeyboardTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ::SetForegroundWindow(window_);
    WaitUntil([&] { return ::GetForegroundWindow() == window_; });
    ASSERT_EQ(::GetForegroundWindow(), window_);
  }

  HWND Focus() {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window_, nullptr), &info);
    return info.hwndFocus;
  }

  // The unit that has the focus once it has moved off `from` (or after a long while).
  std::string FocusAfter(HWND from) {
    WaitUntil([&] { return Focus() != from; });
    return NameOf(Focus());
  }

  // The text of an edit box of the program, asked of the box itself.
  static std::string EditText(HWND edit) {
    char text[256] = {};
    DWORD_PTR got = 0;
    ::SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                          kAmpleMs, &got);
    return text;
  }
};

TEST_F(ProgramKeyboardTest, TabAndShiftTabWalkTheTabStopsAndWrapAround) {
  EXPECT_EQ(FocusAfter(nullptr), "编辑框_原文件");
  const char* forward[] = {"编辑框_生成文件", "按钮1", "按钮2", "按钮3", "编辑框_原文件"};
  for (const char* expected : forward) {
    HWND from = Focus();
    Press({VK_TAB});
    EXPECT_EQ(FocusAfter(from), expected);
  }
  const char* backward[] = {"按钮3", "按钮2", "按钮1", "编辑框_生成文件", "编辑框_原文件"};
  for (const char* expected : backward) {
    HWND from = Focus();
    Press({VK_SHIFT, VK_TAB});
    EXPECT_EQ(FocusAfter(from), expected);
  }
}

// Keys are handled in the order pressed: once the letter after Enter has reached the
// box, Enter has been handled, and a focus that Enter moved would have taken the letter.
TEST_F(ProgramKeyboardTest, EnterMovesNoFocusAndEscEndsTheProgramWithZero) {
  HWND start = units_["编辑框_原文件"];
  EXPECT_EQ(FocusAfter(nullptr), "编辑框_原文件");
  Press({VK_RETURN});
  Press({'X'});
  WaitUntil([&] { return !EditText(start).empty() || Focus() != start; });
  EXPECT_EQ(NameOf(Focus()), "编辑框_原文件");
  EXPECT_EQ(EditText(start), "x");
  Press({VK_ESCAPE});
  EXPECT_EQ(testchild::WaitForExit(child_), 0u);
}

}  // namespace
