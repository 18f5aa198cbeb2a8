// The whole program as a user works it: mirabelt.exe runs as a process of its own,
// and the test types into its boxes, clicks its start button and watches its bar,
// with the real FFmpeg and sources made by Debian's ffmpeg.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/ProgramDriver.h"

using driver::Program;

namespace {

const std::string kTestFolder = driver::WindowsPath(MIRABELT_E2E_DIR);
const std::string kBuiltProgram = driver::WindowsPath(MIRABELT_PROGRAM);
const std::string kBuiltTranscoder = driver::WindowsPath(MIRABELT_TRANSCODER);
const std::string kShortSource = kTestFolder + "\\sources\\short.mp4";
const std::string kSourceWithBlanks = kTestFolder + "\\source folder\\my  clip.mp4";
const std::string kLongSource = kTestFolder + "\\sources\\long.mp4";

constexpr char kTranscoderPlace[] = "C:\\video.dll";
constexpr char kMissingFilesTitle[] = "文件不完整";
const std::string kMissingFilesText =
    std::string("文件不完整，可前往 ") + MIRABELT_DOWNLOAD_SITE + " 下载";

bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (done()) return true;
    if (::GetTickCount() - start >= ms) return false;
    ::Sleep(10);
  }
}

// C:\video.dll is the machine's, shared by every run of the program: each test sets
// it up as it needs and puts back what stood there before.
class TranscoderPlace {
 public:
  TranscoderPlace() {
    // A run that died before putting it back left it aside.
    if (driver::FileIsThere(kSaved) && !driver::FileIsThere(kTranscoderPlace)) {
      ::MoveFileA(kSaved, kTranscoderPlace);
    }
    hadOne_ = ::MoveFileExA(kTranscoderPlace, kSaved, MOVEFILE_REPLACE_EXISTING) != 0;
  }
  ~TranscoderPlace() {
    RemoveAny();
    if (hadOne_) ::MoveFileA(kSaved, kTranscoderPlace);
  }
  void Present() { ::CopyFileA(kBuiltTranscoder.c_str(), kTranscoderPlace, FALSE); }
  void Absent() { RemoveAny(); }

 private:
  static void RemoveAny() {
    if (!::DeleteFileA(kTranscoderPlace)) ::RemoveDirectoryA(kTranscoderPlace);
  }
  static constexpr char kSaved[] = "C:\\video.dll.saved-by-test";
  bool hadOne_ = false;
};

enum class Beside { Transcoder, Nothing, EmptyFile, Folder, LockedFile };

// A copy of the built program in a folder of its own, with `beside` as its video.dll.
class ProgramFolder {
 public:
  ProgramFolder(const std::string& name, Beside beside)
      : folder_(kTestFolder + "\\programs\\" + name) {
    driver::MakeFolder(folder_);
    const std::string dll = TranscoderBeside();
    if (!::DeleteFileA(dll.c_str())) ::RemoveDirectoryA(dll.c_str());
    ::CopyFileA(kBuiltProgram.c_str(), ProgramFile().c_str(), FALSE);
    switch (beside) {
      case Beside::Transcoder:
      case Beside::LockedFile:
        ::CopyFileA(kBuiltTranscoder.c_str(), dll.c_str(), FALSE);
        break;
      case Beside::EmptyFile:
        driver::WriteFileBytes(dll, "");
        break;
      case Beside::Folder:
        ::CreateDirectoryA(dll.c_str(), nullptr);
        break;
      case Beside::Nothing:
        break;
    }
    if (beside == Beside::LockedFile) {
      lock_.Reset(::CreateFileA(dll.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
  }
  std::string ProgramFile() const { return folder_ + "\\mirabelt.exe"; }
  std::string TranscoderBeside() const { return folder_ + "\\video.dll"; }
  bool Locked() const { return lock_.IsValid(); }

 private:
  std::string folder_;
  winutil::UniqueHandle lock_;
};

std::string OutputPath(const std::string& name) {
  const std::string path = kTestFolder + "\\outputs\\" + name;
  driver::MakeFolder(kTestFolder + "\\outputs");
  ::DeleteFileA(path.c_str());
  return path;
}

// What the bar and the program's FFmpeg did from a click to the end of the job.
struct JobWatch {
  std::vector<int> positions;
  std::set<DWORD> transcoders;
  size_t mostAtOnce = 0;
  bool ended = false;
};

// The job is over once its FFmpeg has gone and no other has come for a second
// (the probe and the stacking run follow each other within milliseconds).
JobWatch WatchJob(const Program& program, DWORD ms,
                  const std::function<void(JobWatch&)>& meanwhile = nullptr) {
  JobWatch watch;
  const DWORD start = ::GetTickCount();
  DWORD quietSince = 0;
  while (::GetTickCount() - start < ms) {
    const std::vector<DWORD> children = driver::TranscoderChildren(program.Id());
    watch.transcoders.insert(children.begin(), children.end());
    watch.mostAtOnce = std::max(watch.mostAtOnce, children.size());
    const int position = program.BarPosition();
    if (watch.positions.empty() || watch.positions.back() != position) {
      watch.positions.push_back(position);
    }
    if (meanwhile) meanwhile(watch);
    if (!children.empty() || watch.transcoders.empty()) {
      quietSince = 0;
    } else if (quietSince == 0) {
      quietSince = ::GetTickCount();
    } else if (::GetTickCount() - quietSince >= 1000) {
      watch.ended = true;
      break;
    }
    ::Sleep(5);
  }
  return watch;
}

bool NeverFalls(const std::vector<int>& positions) {
  return std::is_sorted(positions.begin(), positions.end());
}

void ExpectStacked(const std::string& source, const std::string& output) {
  const auto in = driver::Probe(source);
  const auto out = driver::Probe(output);
  ASSERT_TRUE(in.has_value()) << source;
  ASSERT_TRUE(out.has_value()) << output;
  EXPECT_EQ(out->width, in->width);
  EXPECT_EQ(out->height, 3 * in->height);
  EXPECT_NEAR(out->duration, in->duration, 0.1);
}

void ExpectEndsWithZero(const Program& program) {
  program.Close();
  const auto code = program.WaitForEnd(15000);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0u);
}

void StartJob(const Program& program, const std::string& source, const std::string& output) {
  program.Type(program.SourceBox(), source);
  program.Type(program.OutputBox(), output);
  program.Click(program.StartButton());
}

#define ASSERT_STARTED(program)                                              \
  ASSERT_TRUE((program).Started()) << "no main window";                      \
  ASSERT_TRUE((program).SourceBox() && (program).OutputBox()) << "no boxes"; \
  ASSERT_TRUE((program).StartButton() && (program).Bar()) << "no button or bar"

struct PathsCase {
  const char* label;
  std::string source;
  std::string outputName;
};

class UserRunTest : public ::testing::TestWithParam<PathsCase> {};

TEST_P(UserRunTest, StacksTheSourceThreeTimes) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  const std::string output = OutputPath(GetParam().outputName);
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);
  EXPECT_EQ(program.BarMaximum(), 100);

  StartJob(program, GetParam().source, output);
  const JobWatch watch = WatchJob(program, 60000);

  EXPECT_TRUE(watch.ended) << "the job did not end";
  EXPECT_TRUE(NeverFalls(watch.positions));
  EXPECT_EQ(watch.positions.back(), 100);
  ASSERT_TRUE(driver::FileIsThere(output));
  ExpectStacked(GetParam().source, output);
  ExpectEndsWithZero(program);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UserRunTest,
    ::testing::Values(PathsCase{"plain", kShortSource, "stacked.mp4"},
                      PathsCase{"blanks", kSourceWithBlanks, "stacked  with blanks.mp4"}),
    [](const ::testing::TestParamInfo<PathsCase>& info) { return info.param.label; });

TEST(UserRun, CopiesTranscoderFromBesideProgramAndLaterUsesTheCopy) {
  TranscoderPlace place;
  place.Absent();
  ProgramFolder folder("copy", Beside::Transcoder);
  const std::string output = OutputPath("copied.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  StartJob(program, kShortSource, output);
  ASSERT_TRUE(driver::FileIsThere(kTranscoderPlace)) << "no copy right after the click";
  EXPECT_TRUE(WatchJob(program, 60000).ended) << "the job did not run in the same click";
  const std::string original = driver::ReadFileBytes(kBuiltTranscoder);
  EXPECT_TRUE(driver::ReadFileBytes(kTranscoderPlace) == original) << "not copied byte for byte";
  ExpectStacked(kShortSource, output);

  // The next click finds the copy and leaves it be, whatever stands beside the program.
  ASSERT_TRUE(driver::WriteFileBytes(folder.TranscoderBeside(), "not the transcoder"));
  const std::string again = OutputPath("copied again.mp4");
  StartJob(program, kShortSource, again);
  EXPECT_TRUE(WatchJob(program, 60000).ended);
  EXPECT_TRUE(driver::ReadFileBytes(kTranscoderPlace) == original);
  ExpectStacked(kShortSource, again);
  ExpectEndsWithZero(program);
}

// Each click looks again: FFmpeg gone since the last job means the message, with the
// bar reset all the same.
TEST(UserRun, WithTranscoderNowhereShowsTimedMessageAndStartsNothing) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("none", Beside::Nothing);
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);
  StartJob(program, kShortSource, OutputPath("before.mp4"));
  ASSERT_TRUE(WatchJob(program, 60000).ended);
  ASSERT_EQ(program.BarPosition(), 100);

  place.Absent();
  const std::string output = OutputPath("never.mp4");
  program.Type(program.OutputBox(), output);

  program.ClickWithoutWaiting(program.StartButton());
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = driver::FindMessageBox(program.Id())) != nullptr; },
                        5000));
  const DWORD shownAt = ::GetTickCount();
  const driver::BoxContent content = driver::ReadMessageBox(box);
  EXPECT_EQ(content.title, kMissingFilesTitle);
  EXPECT_EQ(content.text, kMissingFilesText);
  EXPECT_EQ(content.owner, program.Main());
  EXPECT_EQ(content.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(content.hasIcon);
  EXPECT_EQ(program.BarPosition(), 0);
  EXPECT_EQ(program.BarMaximum(), 100);

  size_t children = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        children = std::max(children, driver::TranscoderChildren(program.Id()).size());
        return !::IsWindow(box) || !::IsWindowVisible(box);
      },
      20000))
      << "the box did not close by itself";
  const DWORD shownFor = ::GetTickCount() - shownAt;
  EXPECT_GE(shownFor, 9500u);
  EXPECT_LE(shownFor, 12000u);

  ::Sleep(1000);
  EXPECT_EQ(children, 0u) << "a job started";
  EXPECT_TRUE(driver::TranscoderChildren(program.Id()).empty());
  EXPECT_FALSE(driver::FileIsThere(kTranscoderPlace));
  EXPECT_FALSE(driver::FileIsThere(output));
  ExpectEndsWithZero(program);
}

struct BadCopyCase {
  const char* label;
  Beside beside;
};

class BadTranscoderBesideTest : public ::testing::TestWithParam<BadCopyCase> {};

// A video.dll that reads as nothing must not become an empty C:\video.dll that
// every later start would take for FFmpeg; the user hears that files are missing.
TEST_P(BadTranscoderBesideTest, IsNotCopied) {
  TranscoderPlace place;
  place.Absent();
  ProgramFolder folder(GetParam().label, GetParam().beside);
  if (GetParam().beside == Beside::LockedFile) {
    ASSERT_TRUE(folder.Locked());
  }
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  program.ClickWithoutWaiting(program.StartButton());
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = driver::FindMessageBox(program.Id())) != nullptr; },
                        5000));
  EXPECT_EQ(driver::ReadMessageBox(box).title, kMissingFilesTitle);
  ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(box); }, 5000));
  EXPECT_FALSE(driver::FileIsThere(kTranscoderPlace));
  EXPECT_TRUE(driver::TranscoderChildren(program.Id()).empty());
  ExpectEndsWithZero(program);
}

INSTANTIATE_TEST_SUITE_P(ReadsAsNothing, BadTranscoderBesideTest,
                         ::testing::Values(BadCopyCase{"empty", Beside::EmptyFile},
                                           BadCopyCase{"folder", Beside::Folder},
                                           BadCopyCase{"locked", Beside::LockedFile}),
                         [](const ::testing::TestParamInfo<BadCopyCase>& info) {
                           return info.param.label;
                         });

// A second job would share the bar and the probed duration with the running one.
TEST(UserRun, SecondClickDuringJobStartsNothing) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  const std::string output = OutputPath("twice.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  StartJob(program, kLongSource, output);
  bool clickedAgain = false;
  const JobWatch watch = WatchJob(program, 180000, [&](JobWatch& w) {
    if (!clickedAgain && w.positions.back() >= 1) {
      program.Click(program.StartButton());
      clickedAgain = true;
    }
  });
  ASSERT_TRUE(clickedAgain) << "the bar never moved";
  EXPECT_TRUE(watch.ended);
  EXPECT_GT(watch.positions.size(), 3u) << "the bar did not move part way";
  EXPECT_EQ(watch.positions.back(), 100);
  EXPECT_TRUE(NeverFalls(watch.positions)) << "the bar was reset during the job";
  EXPECT_EQ(watch.mostAtOnce, 1u);
  EXPECT_LE(watch.transcoders.size(), 2u) << "probe and stacking run, nothing more";
  ::Sleep(1000);
  EXPECT_TRUE(driver::TranscoderChildren(program.Id()).empty());
  ExpectStacked(kLongSource, output);
  ExpectEndsWithZero(program);
}

TEST(UserRun, ClosingDuringJobEndsPromptlyAndLeavesNoTranscoder) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  const std::string output = OutputPath("closed.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  StartJob(program, kLongSource, output);
  std::vector<DWORD> running;
  ASSERT_TRUE(WaitUntil(
      [&] {
        running = driver::TranscoderChildren(program.Id());
        return program.BarPosition() >= 1 && !running.empty();
      },
      60000))
      << "the job did not get going";

  const DWORD closedAt = ::GetTickCount();
  program.Close();
  const auto code = program.WaitForEnd(15000);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  // Wine without a window manager takes two seconds to hide a window.
  EXPECT_LT(::GetTickCount() - closedAt, 8000u);
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(WaitUntil([] { return driver::TranscoderProcesses().empty(); }, 3000))
      << "FFmpeg goes on after the program has ended";
}

}  // namespace

// Not a test: holds a job part way for a screenshot of the window. Started in a
// Wine desktop of its own; says "ready" in <test folder>\shot.ready and goes on
// once <test folder>\shot.done exists.
int HoldJobForScreenshot() {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  Program program(folder.ProgramFile());
  if (!program.Started()) return 1;
  StartJob(program, kLongSource, OutputPath("shot.mp4"));
  if (!WaitUntil([&] { return program.BarPosition() >= 25; }, 120000)) return 2;
  driver::WriteFileBytes(kTestFolder + "\\shot.ready", std::to_string(program.BarPosition()));
  WaitUntil([] { return driver::FileIsThere(kTestFolder + "\\shot.done"); }, 60000);
  ::DeleteFileA((kTestFolder + "\\shot.ready").c_str());
  ::DeleteFileA((kTestFolder + "\\shot.done").c_str());
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child=screenshot-hold") return HoldJobForScreenshot();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
