// The loader's steps and the units' properties, in-process.
#include <atomic>
#include <cctype>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/Win32.h"
#include "tests/toolkit/TestWindow.h"

#include <commctrl.h>

#include "toolkit/Form.h"
#include "toolkit/Units.h"
#include "toolkit/WindowThread.h"

namespace {

using toolkit::UnitKind;

void NoHandler() {}

// What the creation handler saw, for the test of the loading steps.
struct SeenAtCreation {
  // The defaults are the opposite of what the test expects, so a handler that never runs fails the
  // checks instead of passing them.
  bool ran = false;
  bool windowVisible = true;
  bool editExists = false;
  bool editVisible = false;
  bool hiddenLabelVisible = true;
  HWND mainWindow = nullptr;
};
SeenAtCreation gSeen;

void RecordCreation() {
  gSeen.ran = true;
  HWND main = toolkit::MainWindowHandle();
  gSeen.mainWindow = main;
  gSeen.windowVisible = ::IsWindowVisible(main) != 0;
  auto* edit = toolkit::FindUnitAs<toolkit::EditBox>("编辑框_原文件");
  gSeen.editExists = edit && edit->Handle();
  // The style bit is read because IsWindowVisible also asks whether the parents are visible, and
  // the main window is still hidden at this moment.
  gSeen.editVisible = edit && (::GetWindowLongA(edit->Handle(), GWL_STYLE) & WS_VISIBLE);
  auto* label = toolkit::FindUnitAs<toolkit::Label>("隐藏标签");
  gSeen.hiddenLabelVisible = label && (::GetWindowLongA(label->Handle(), GWL_STYLE) & WS_VISIBLE);
}

// Returns a fresh definition on each call, so a test may change its copy. Unless the creation
// binding is cleared, each load runs RecordCreation, the one in SetUp included.
toolkit::WindowDefinition SmallWindow() {
  return {"测试窗口", "测试", 50, 50, 360, 200, true, true, false, false, true, nullptr,
          {
              // name             kind                      left top width height parent shown tab   caption
              {"编辑框_原文件",   UnitKind::EditBox,        8,   8,  200, 24,    "",    true, true, ""},
              {"编辑框_生成文件", UnitKind::EditBox,        8,   40, 200, 24,    "",    true, true, ""},
              {"按钮1",          UnitKind::Button,         220, 8,  80,  24,    "",    true, true, "一"},
              {"隐藏标签",        UnitKind::Label,          8,   72, 80,  24,    "",    false, false, "看不见"},
              {"进度条1",        UnitKind::ProgressBar,    8,   104, 200, 24,   "",    true, false, "",
               toolkit::ProgressBarSettings{0, 100, 0}},
          },
          {{"测试窗口", toolkit::UnitEvent::Created, RecordCreation}}};
}

class LoadedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    definition_ = SmallWindow();
    form_ = toolkit::LoadWindow(definition_);
    ASSERT_NE(form_, nullptr);
  }
  // Runs even after a test that has closed the window itself, so the form object has to outlive
  // its window.
  void TearDown() override { testwindow::Close(form_); }

  toolkit::WindowDefinition definition_;
  toolkit::Form* form_ = nullptr;
};

TEST_F(LoadedWindowTest, CreationEventRunsOnceUnitsStandAndBeforeTheWindowShows) {
  // SetUp has already loaded this definition once and filled gSeen; it is cleared so that the
  // checks see only the second load.
  gSeen = {};
  toolkit::Form* again = toolkit::LoadWindow(definition_);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(gSeen.ran);
  EXPECT_EQ(gSeen.mainWindow, again->Handle());
  EXPECT_FALSE(gSeen.windowVisible);
  EXPECT_TRUE(gSeen.editExists);
  EXPECT_TRUE(gSeen.editVisible);
  EXPECT_FALSE(gSeen.hiddenLabelVisible);
  EXPECT_TRUE(::IsWindowVisible(again->Handle()));
  testwindow::Close(again);
}

// Units are made last-first, so the tab order runs from the table's end to its start.
TEST_F(LoadedWindowTest, TabOrderRunsFromTheLastUnitAndWraps) {
  HWND form = form_->Handle();
  // The reverse of the table in SmallWindow. The label and the bar are missing here because they
  // have no tab stop.
  const char* order[] = {"按钮1", "编辑框_生成文件", "编辑框_原文件"};
  for (size_t i = 0; i < 3; ++i) {
    HWND from = toolkit::FindUnit(order[i])->Handle();
    // The modulo closes the ring: for i = 2, (2 + 1) % 3 is 0, so the unit after the last one is
    // the first.
    HWND next = toolkit::FindUnit(order[(i + 1) % 3])->Handle();
    EXPECT_EQ(::GetNextDlgTabItem(form, from, FALSE), next) << "after " << order[i];
    EXPECT_EQ(::GetNextDlgTabItem(form, next, TRUE), from) << "before " << order[(i + 1) % 3];
  }
}

TEST_F(LoadedWindowTest, WorkerThreadReadsAndWritesThroughTheWindowThread) {
  auto* source = toolkit::FindUnitAs<toolkit::EditBox>("编辑框_原文件");
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>("进度条1");
  ASSERT_TRUE(source && bar);
  source->SetContent("D:\\视频\\a b.mp4");
  Text readByWorker;
  int positionByWorker = -1;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    readByWorker = source->Content();
    bar->SetPosition(42);
    positionByWorker = bar->Position();
    done = true;
  });
  // The thread pumps before it joins: the worker's calls are answered here, and a bare join would
  // leave them waiting. `done` is set last, so all three calls are over by then.
  EXPECT_TRUE(testwindow::PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(readByWorker, "D:\\视频\\a b.mp4");
  EXPECT_EQ(positionByWorker, 42);
  EXPECT_EQ(::SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 42);
}

TEST_F(LoadedWindowTest, CallsAfterTheWindowIsGoneAreDropped) {
  auto* source = toolkit::FindUnitAs<toolkit::EditBox>("编辑框_原文件");
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>("进度条1");
  source->SetContent("x");
  bar->SetPosition(7);
  testwindow::Close(form_);
  // The unit object can still be called through the old pointer; its handle and its entry for
  // FindUnit are gone.
  EXPECT_EQ(source->Handle(), nullptr);
  EXPECT_EQ(toolkit::FindUnit("编辑框_原文件"), nullptr);
  // Start values that differ from the expected ones show that the worker's reads really returned
  // something.
  Text read = "unset";
  int position = -1;
  std::thread worker([&] {
    source->SetContent("late");
    bar->SetPosition(9);
    read = source->Content();
    position = bar->Position();
  });
  // Joined without pumping: with the window gone, the calls have to return without any help from
  // this thread.
  worker.join();
  EXPECT_EQ(read, "");
  EXPECT_EQ(position, 0);
  EXPECT_EQ(source->Content(), "");
}

struct LateCase {
  const char* what;
  // Picks what the stalled thread does first once the worker has given up: close the window, or
  // handle its waiting messages.
  bool windowGoesFirst;
};

class LateCallTest : public LoadedWindowTest, public ::testing::WithParamInterface<LateCase> {};

// A GUI thread that does not answer must not hold the worker for good. Once the
// thread answers at last, the call that the worker gave up on is not applied behind
// its back; and whether the thread answers late or its window is gone first, nothing
// of the call is left.
TEST_P(LateCallTest, WorkerGivesUpAndTheCallIsNeitherRunNorKept) {
  auto* source = toolkit::FindUnitAs<toolkit::EditBox>("编辑框_原文件");
  ASSERT_NE(source, nullptr);
  source->SetContent("before");
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    source->SetContent("abandoned");
    returned = true;
  });
  // Sleep takes no sent messages: this thread does not answer meanwhile.
  for (int waited = 0; !returned && waited < 60000; waited += 50) ::Sleep(50);
  EXPECT_TRUE(returned);
  worker.join();
  if (GetParam().windowGoesFirst) {
    testwindow::Close(form_);
    testwindow::PumpWaiting();
  } else {
    // The pump comes before the read, so that an abandoned call still waiting has its chance to
    // run; only then does "before" prove that it was dropped.
    testwindow::PumpWaiting();
    EXPECT_EQ(source->Content(), "before");
  }
  EXPECT_EQ(toolkit::HandedOverCallsAlive(), 0);
}

INSTANTIATE_TEST_SUITE_P(LateCalls, LateCallTest,
                         ::testing::Values(LateCase{"ThreadAnswersLate", false},
                                           LateCase{"WindowGoneFirst", true}),
                         [](const ::testing::TestParamInfo<LateCase>& info) {
                           return std::string(info.param.what);
                         });

// The unit keeps the written value within 0 to 32767, while the control stops at its maximum of
// 100. Written 150 is held as 150 and shown as 100; 40000 is held as 32767 and shown as 100; -5
// becomes 0 in both.
struct PositionCase {
  int written;
  int held;
  int shown;
};

class ProgressPositionTest : public LoadedWindowTest,
                             public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ProgressPositionTest, HeldWithinRangeShownWithinTheBar) {
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>("进度条1");
  bar->SetPosition(GetParam().written);
  EXPECT_EQ(bar->Position(), GetParam().held);
  EXPECT_EQ(::SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProgressPositionTest,
                         ::testing::Values(PositionCase{-5, 0, 0}, PositionCase{0, 0, 0},
                                           PositionCase{100, 100, 100},
                                           PositionCase{150, 150, 100},
                                           PositionCase{40000, 32767, 100}));

TEST_F(LoadedWindowTest, MaximumChangesTheBarsRange) {
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>("进度条1");
  EXPECT_EQ(bar->Maximum(), 100);
  // The value lies beyond the maximum of 100, so the control shows 100 while the unit holds 150.
  // Raising the maximum to 200 has to hand the held value to the control again, which the last
  // check reads as 150.
  bar->SetPosition(150);
  bar->SetMaximum(200);
  EXPECT_EQ(bar->Maximum(), 200);
  EXPECT_EQ(::SendMessageA(bar->Handle(), PBM_GETRANGE, FALSE, 0), 200);
  EXPECT_EQ(::SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 150);
}

// One fault added to an otherwise loadable window: either the extra unit or the binding is wrong,
// never both, so a refusal points to that one.
struct BrokenCase {
  const char* what;
  toolkit::UnitRecord extra;
  toolkit::EventBinding binding;
};

class BrokenDefinitionTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDefinitionTest, IsNotLoadedAndLeavesNoWindow) {
  toolkit::WindowDefinition definition = SmallWindow();
  definition.bindings.clear();
  definition.units.push_back(GetParam().extra);
  if (!GetParam().binding.unit.empty()) definition.bindings.push_back(GetParam().binding);
  EXPECT_EQ(toolkit::LoadWindow(definition), nullptr);
  EXPECT_EQ(::FindWindowA("MirabeltForm", "测试"), nullptr);
  MSG msg;
  // Destroying the last window posts a quit message; one left behind here would end the next
  // message loop that reads the queue.
  EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

const toolkit::UnitRecord kLabel{"标签9", UnitKind::Label, 0, 0, 10, 10, "", true, false, "x"};
// The empty unit name means no binding: the test skips it.
const toolkit::EventBinding kNone{"", toolkit::UnitEvent::Clicked, NoHandler};

INSTANTIATE_TEST_SUITE_P(
    Definitions, BrokenDefinitionTest,
    ::testing::Values(
        BrokenCase{"duplicate name",
                   {"按钮1", UnitKind::Button, 0, 0, 10, 10, "", true, true, "x"}, kNone},
        BrokenCase{"unknown parent",
                   {"标签9", UnitKind::Label, 0, 0, 10, 10, "分组框9", true, false, "x"}, kNone},
        BrokenCase{"parent that holds no units",
                   {"标签9", UnitKind::Label, 0, 0, 10, 10, "按钮1", true, false, "x"}, kNone},
        BrokenCase{"window kind as a unit",
                   {"窗口9", UnitKind::Window, 0, 0, 10, 10, "", true, false, "x"}, kNone},
        BrokenCase{"binding to a missing unit", kLabel,
                   {"按钮9", toolkit::UnitEvent::Clicked, NoHandler}},
        BrokenCase{"click bound to an edit box", kLabel,
                   {"编辑框_原文件", toolkit::UnitEvent::Clicked, NoHandler}},
        BrokenCase{"creation bound to a unit", kLabel,
                   {"按钮1", toolkit::UnitEvent::Created, NoHandler}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      std::string name;
      // Test names take only letters, digits and underscores, so "duplicate name" becomes
      // duplicate_name.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

}  // namespace
