// The program's life as the toolkit runs it, watched from outside: this test program
// started again in a child mode (see ChildModes.cpp).
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/toolkit/ChildProcess.h"

namespace {

// The children are this same executable; its main turns to a child mode when it sees --child=.
std::string OwnProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// The old file is deleted because the exit routines append: a leftover "AB" would make the next
// run read "ABAB".
std::string MarkerPath(const char* name) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + name;
  ::DeleteFileA(path.c_str());
  return path;
}

// A missing file reads as an empty string, which is how the tests see that no exit routine has
// run.
std::string ReadMarker(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

struct FormSearch {
  DWORD process;
  bool found;
};

// Goes on after a match too, which does no harm as found is only ever set to true.
BOOL CALLBACK MatchVisibleForm(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<FormSearch*>(lParam);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search->process && ::IsWindowVisible(hwnd) &&
      testchild::ClassOf(hwnd) == "MirabeltForm") {
    search->found = true;
  }
  return TRUE;
}

bool HasVisibleForm(DWORD process) {
  FormSearch search{process, false};
  ::EnumWindows(MatchVisibleForm, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct FatalCase {
  const char* what;
  const char* mode;
  const char* message;
};

class FatalErrorTest : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalErrorTest, ShowsTheBoxAndEndsWithMinusOneWithoutTheExitRoutines) {
  std::string marker = MarkerPath("mirabelt-fatal.txt");
  auto child = testchild::Start(OwnProgram(), std::string("--child=") + GetParam().mode +
                                                  " --marker=" + marker);
  ASSERT_NE(child.id, 0u);
  // #32770 is the window class of Windows dialogs, message boxes included.
  HWND box = testchild::WaitForWindow(child.id, "#32770", "错误");
  ASSERT_NE(box, nullptr);
  bool message = false;
  bool icon = false;
  for (HWND control : testchild::Descendants(box)) {
    // A message box shows both its text and its icon in Static controls; the low style bits tell
    // which kind a control is.
    if (testchild::ClassOf(control) != "Static") continue;
    if (testchild::TextOf(control) == GetParam().message) message = true;
    if ((::GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = true;
  }
  EXPECT_TRUE(message);
  EXPECT_TRUE(icon);
  // Checked while the box is still open: the error must not appear over a half-loaded window.
  EXPECT_FALSE(HasVisibleForm(child.id));
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // Exit codes are unsigned, so -1 comes back as 0xFFFFFFFF. A timeout would give STILL_ACTIVE,
  // which is 259, and fail as well.
  EXPECT_EQ(testchild::WaitForExit(child), static_cast<DWORD>(-1));
  testchild::EndIfRunning(child);
  EXPECT_EQ(ReadMarker(marker), "");
}

// The number in the second message is the size of the failed request: the child allocates blocks
// of 64 << 20 = 67108864 bytes until one fails.
INSTANTIATE_TEST_SUITE_P(
    Fatal, FatalErrorTest,
    ::testing::Values(FatalCase{"WindowCannotBeLoaded", "fatal", "载入启动窗口失败"},
                      FatalCase{"MemoryExhausted", "memory", "分配 67108864 字节内存失败!"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.what); });

struct CloseCase {
  const char* what;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*close)(HWND window);
};

class ClosingTest : public ::testing::TestWithParam<CloseCase> {};

// Each exit routine runs once, in the order added, though one was added twice.
TEST_P(ClosingTest, EndsWithZeroAfterTheExitRoutines) {
  std::string marker = MarkerPath("mirabelt-exit.txt");
  auto child = testchild::Start(OwnProgram(), "--child=loop --marker=" + marker);
  ASSERT_NE(child.id, 0u);
  HWND window = testchild::WaitForWindow(child.id, "MirabeltForm", "子窗口测试");
  ASSERT_NE(window, nullptr);
  // Still empty while the window is open: adding a routine must not run it.
  EXPECT_EQ(ReadMarker(marker), "");
  GetParam().close(window);
  EXPECT_EQ(testchild::WaitForExit(child), 0u);
  testchild::EndIfRunning(child);
  // The child adds A, B and A again; the second A is dropped, which leaves "AB".
  EXPECT_EQ(ReadMarker(marker), "AB");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(
        CloseCase{"EscInAnEditBox",
                  [](HWND window) {
                    // The key goes to the edit box, not the form, since that is where the focus
                    // would be. It is posted so that it passes through the child's message loop
                    // like real input.
                    HWND edit = ::FindWindowExA(window, nullptr, "Edit", nullptr);
                    ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
                  }},
        CloseCase{"CloseBox",
                  [](HWND window) { ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

}  // namespace
