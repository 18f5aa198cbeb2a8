#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/winutil/TestWindows.h"
#include "winutil/WindowSearch.h"

using testing_windows::TestWindow;
using winutil::FindProcessWindow;

namespace {

std::int32_t Self() { return static_cast<std::int32_t>(::GetCurrentProcessId()); }

// A limit for searches that end as soon as they meet the window that stands ready:
// it only has to outlast a loaded machine's slowest walk.
constexpr std::int32_t kAmpleMs = 20000;
// A loaded machine makes a search that runs its full time end late, never early.
constexpr DWORD kLateAllowanceMs = 3000;

// Shows a hidden window from a timer of this thread, so that it appears only while
// the search, which runs on this thread, processes its pending events.
HWND gShowLater = nullptr;
void CALLBACK ShowFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::ShowWindow(gShowLater, SW_SHOWNOACTIVATE);
}

struct TimeoutCase {
  std::optional<std::int32_t> timeoutMs;
  std::optional<bool> fastSkip;
};

class SearchWaitsTest : public ::testing::TestWithParam<TimeoutCase> {};

// A window that turns up after 1.5 s is found when the time-out is the long default:
// given as -1, not given, or given with fast skip.
TEST_P(SearchWaitsTest, FindsWindowShownDuringSearch) {
  TestWindow window("appears later", false);
  gShowLater = window.Get();
  ::SetTimer(nullptr, 0, 1500, ShowFromTimer);
  const DWORD start = ::GetTickCount();
  HWND found = FindProcessWindow(Self(), std::nullopt, std::nullopt, GetParam().timeoutMs,
                                 GetParam().fastSkip);
  EXPECT_EQ(found, window.Get());
  EXPECT_GE(::GetTickCount() - start, 1400u);
}

INSTANTIATE_TEST_SUITE_P(LongDefault, SearchWaitsTest,
                         ::testing::Values(TimeoutCase{std::nullopt, std::nullopt},
                                           TimeoutCase{-1, std::nullopt},
                                           TimeoutCase{std::nullopt, true},
                                           TimeoutCase{5000, false}));

class SearchEndsAtOnceTest : public ::testing::TestWithParam<std::int32_t> {};

// A visible window of the process stands ready, yet a limit of 0 or below (other
// than -1) ends the search before any window is looked at: a search that looked,
// at once or after a wait, would find it.
TEST_P(SearchEndsAtOnceTest, ReturnsNullBeforeLooking) {
  TestWindow window("ready", true);
  EXPECT_EQ(FindProcessWindow(Self(), std::nullopt, std::nullopt, GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, SearchEndsAtOnceTest,
                         ::testing::Values(0, -2, -1000, INT_MIN));

TEST(WindowSearch, GivesUpAfterTimeoutWhenNoWindowIsVisible) {
  TestWindow hidden("hidden", false);
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(FindProcessWindow(Self(), std::nullopt, std::nullopt, 400), nullptr);
  const DWORD elapsed = ::GetTickCount() - start;
  EXPECT_GE(elapsed, 390u);
  EXPECT_LT(elapsed, 400u + kLateAllowanceMs);
}

// Process ids are multiples of four, so an odd one belongs to no process.
TEST(WindowSearch, WindowOfAnotherProcessIsNotTaken) {
  TestWindow window("mine", true);
  EXPECT_EQ(FindProcessWindow(Self() + 1, std::nullopt, std::nullopt, 300), nullptr);
}

// The first visible window of the process in the walk decides, even when a later
// one would pass the title test.
TEST(WindowSearch, FirstVisibleWindowDecides) {
  TestWindow a("window alpha", true);
  TestWindow b("window beta", true);
  HWND first = nullptr;
  for (HWND h = ::FindWindowExA(nullptr, nullptr, nullptr, nullptr); h && !first;
       h = ::FindWindowExA(nullptr, h, nullptr, nullptr)) {
    if (h == a.Get() || h == b.Get()) first = h;
  }
  ASSERT_NE(first, nullptr);
  const bool alphaFirst = first == a.Get();
  const std::string laterTitle = alphaFirst ? "beta" : "alpha";
  const std::string firstTitle = alphaFirst ? "alpha" : "beta";
  EXPECT_EQ(FindProcessWindow(Self(), laterTitle, std::nullopt, kAmpleMs), nullptr);
  EXPECT_EQ(FindProcessWindow(Self(), firstTitle, std::nullopt, kAmpleMs), first);
}

constexpr char kLongClass[] = "MirabeltTestWindowWithAClassNameOfSixtyBytes0123456789abcdef";
static_assert(sizeof kLongClass - 1 == 60, "the class name is meant to be 60 bytes");

struct PartsCase {
  const char* label;
  const char* windowTitle;
  const char* className;
  std::optional<Text> titlePart;
  std::optional<Text> classPart;
  bool found;
};

class DecidingWindowTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DecidingWindowTest, TextTests) {
  const PartsCase& c = GetParam();
  TestWindow window(c.windowTitle, true, c.className);
  HWND result = FindProcessWindow(Self(), c.titlePart, c.classPart, kAmpleMs);
  EXPECT_EQ(result, c.found ? window.Get() : nullptr) << c.label;
}

const char* const kClass = testing_windows::kTestWindowClass;

INSTANTIATE_TEST_SUITE_P(
    Parts, DecidingWindowTest,
    ::testing::Values(
        PartsCase{"no parts", "", kClass, std::nullopt, std::nullopt, true},
        PartsCase{"title part inside", "Mirabelt main", kClass, Text("main"), std::nullopt, true},
        PartsCase{"title is case-sensitive", "Mirabelt main", kClass, Text("Main"), std::nullopt,
                  false},
        PartsCase{"empty part, text not empty", "abc", kClass, Text(""), std::nullopt, true},
        PartsCase{"empty part, empty text", "", kClass, Text(""), std::nullopt, false},
        PartsCase{"class part inside", "x", kClass, std::nullopt, Text("TestWin"), true},
        PartsCase{"class is case-sensitive", "x", kClass, std::nullopt, Text("testwin"), false},
        PartsCase{"empty class part", "x", kClass, std::nullopt, Text(""), true},
        PartsCase{"both pass", "Mirabelt main", kClass, Text("main"), Text("Mirabelt"), true},
        PartsCase{"title fails, class passes", "Mirabelt main", kClass, Text("other"),
                  Text("Mirabelt"), false},
        PartsCase{"title passes, class fails", "Mirabelt main", kClass, Text("main"),
                  Text("EDIT"), false},
        PartsCase{"class name read up to 49 bytes", "x", kLongClass, std::nullopt,
                  Text(kLongClass, 49), true},
        PartsCase{"class part over 49 bytes", "x", kLongClass, std::nullopt, Text(kLongClass),
                  false}),
    [](const ::testing::TestParamInfo<PartsCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(WindowQuestions, AnswerForOwnWindowAndForNone) {
  const std::string longTitle(1000, 'T');
  TestWindow window(longTitle, false, kLongClass);
  EXPECT_EQ(winutil::WindowProcessId(window.Get()), Self());
  EXPECT_EQ(winutil::WindowText(window.Get()), longTitle);
  EXPECT_EQ(winutil::WindowClassName(window.Get()), Text(kLongClass, 49));

  EXPECT_EQ(winutil::WindowProcessId(nullptr), 0);
  EXPECT_EQ(winutil::WindowText(nullptr), "");
  EXPECT_EQ(winutil::WindowClassName(nullptr), "");
}

}  // namespace
