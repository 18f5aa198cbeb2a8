// The whole program as a user works it: mirabelt.exe runs as a process of its own,
// and the test types into its boxes, clicks its start button and watches its bar,
// with the real FFmpeg and sources made by Debian's ffmpeg.
#include <algorithm>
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
constexpr DWORD kMissingFilesTimeoutMs = 10000;
constexpr char kCopyRefusedTitle[] = "无法复制 FFmpeg";
constexpr char kCopyRefusedText[] =
    "无法把 FFmpeg 复制到 C:\\video.dll，所以没有开始生成。\r\n"
    "请以管理员身份运行本程序，或者自行把程序目录中的 video.dll 复制到 C:\\ 下，然后再试。";
constexpr char kJobRunningTitle[] = "正在生成";
constexpr char kJobRunningText[] = "上一个视频还在生成，请等它完成后再点击“开始生成”。";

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
  // Nothing there, and every write to it fails, as for a user who may not create
  // files in the root of C:. Under Wine a symbolic link into a folder that does not
  // exist does that, even for root. True when it stands.
  bool Unwritable() {
    RemoveAny();
    linked_ = driver::RunUnixShell("ln -s '/nonexistent-mirabelt-folder/video.dll' '" +
                                   driver::UnixFileName(kTranscoderPlace) + "'");
    return linked_;
  }

 private:
  void RemoveAny() {
    if (linked_) {
      linked_ = !driver::RunUnixShell("rm -f '" + driver::UnixFileName(kTranscoderPlace) + "'");
    }
    if (!::DeleteFileA(kTranscoderPlace)) ::RemoveDirectoryA(kTranscoderPlace);
  }
  static constexpr char kSaved[] = "C:\\video.dll.saved-by-test";
  bool hadOne_ = false;
  bool linked_ = false;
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
  base::UniqueHandle lock_;
};

std::string OutputPath(const std::string& name) {
  const std::string path = kTestFolder + "\\outputs\\" + name;
  driver::MakeFolder(kTestFolder + "\\outputs");
  ::DeleteFileA(path.c_str());
  return path;
}

// The job that a click started: the threads of the program that were not there
// before the click.
struct StartedJob {
  std::vector<base::UniqueHandle> threads;
};

// Types both paths and clicks the start button; returns once the click is handled.
StartedJob StartJob(const Program& program, const std::string& source, const std::string& output) {
  program.Type(program.SourceBox(), source);
  program.Type(program.OutputBox(), output);
  const std::set<DWORD> before = driver::ThreadsOf(program.Id());
  program.Click(program.StartButton());
  return StartedJob{driver::OpenThreadsBesides(driver::ThreadsOf(program.Id()), before)};
}

// What the bar and the program's FFmpeg did from a click to the end of the job.
struct JobWatch {
  std::vector<int> positions;
  std::set<DWORD> transcoders;
  size_t mostAtOnce = 0;
  bool ended = false;
};

// Follows the job until its threads have ended, then reads the bar once more: the
// job's last write to it is done by then.
JobWatch WatchJob(const Program& program, const StartedJob& job, DWORD ms,
                  const std::function<void(JobWatch&)>& meanwhile = nullptr) {
  JobWatch watch;
  std::vector<HANDLE> threads;
  for (const auto& thread : job.threads) threads.push_back(thread.Get());
  if (threads.empty()) return watch;
  const auto notePosition = [&] {
    const int position = program.BarPosition();
    if (watch.positions.empty() || watch.positions.back() != position) {
      watch.positions.push_back(position);
    }
  };
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) {
    const std::vector<DWORD> children = driver::TranscoderChildren(program.Id());
    watch.transcoders.insert(children.begin(), children.end());
    watch.mostAtOnce = std::max(watch.mostAtOnce, children.size());
    notePosition();
    if (meanwhile) meanwhile(watch);
    if (::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 5) ==
        WAIT_OBJECT_0) {
      watch.ended = true;
      notePosition();
      break;
    }
  }
  return watch;
}

// True when no thread has come into the program since `before`: no job started.
bool NoNewThreads(const Program& program, const std::set<DWORD>& before) {
  program.Sync();
  return driver::OpenThreadsBesides(driver::ThreadsOf(program.Id()), before).empty();
}

// Waits for the program's message box; null when none came.
HWND WaitForBox(const Program& program) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = driver::FindMessageBox(program.Id())) != nullptr; }, 10000);
  return box;
}

bool PressOk(HWND box) {
  ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  return WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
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

  const StartedJob job = StartJob(program, GetParam().source, output);
  const JobWatch watch = WatchJob(program, job, 60000);

  EXPECT_TRUE(watch.ended) << "the job did not end";
  EXPECT_TRUE(NeverFalls(watch.positions));
  // The source has no sound, so FFmpeg's last play position falls short of its
  // whole three seconds: only the finished run fills the bar.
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

  const StartedJob job = StartJob(program, kShortSource, output);
  ASSERT_TRUE(driver::FileIsThere(kTranscoderPlace)) << "no copy right after the click";
  EXPECT_TRUE(WatchJob(program, job, 60000).ended) << "the job did not run in the same click";
  const std::string original = driver::ReadFileBytes(kBuiltTranscoder);
  EXPECT_TRUE(driver::ReadFileBytes(kTranscoderPlace) == original) << "not copied byte for byte";
  ExpectStacked(kShortSource, output);

  // The next click finds the copy and leaves it be, whatever stands beside the program.
  ASSERT_TRUE(driver::WriteFileBytes(folder.TranscoderBeside(), "not the transcoder"));
  const std::string again = OutputPath("copied again.mp4");
  const StartedJob next = StartJob(program, kShortSource, again);
  EXPECT_TRUE(WatchJob(program, next, 60000).ended);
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
  const StartedJob job = StartJob(program, kShortSource, OutputPath("before.mp4"));
  ASSERT_TRUE(WatchJob(program, job, 60000).ended);
  ASSERT_EQ(program.BarPosition(), 100);

  place.Absent();
  const std::string output = OutputPath("never.mp4");
  program.Type(program.OutputBox(), output);

  const std::set<DWORD> threads = driver::ThreadsOf(program.Id());
  // The box cannot come before the click, and its own clock starts when it comes.
  const DWORD clickedAt = ::GetTickCount();
  program.ClickWithoutWaiting(program.StartButton());
  const HWND box = WaitForBox(program);
  ASSERT_TRUE(box) << "no box";
  const driver::BoxContent content = driver::ReadMessageBox(box);
  EXPECT_EQ(content.title, kMissingFilesTitle);
  EXPECT_EQ(content.text, kMissingFilesText);
  EXPECT_EQ(content.owner, program.Main());
  EXPECT_EQ(content.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(content.hasIcon);
  EXPECT_EQ(program.BarPosition(), 0);
  EXPECT_EQ(program.BarMaximum(), 100);

  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 30000))
      << "the box did not close by itself";
  const DWORD shownFor = ::GetTickCount() - clickedAt;
  // Less only by the granularity of the clocks; more by however late the program
  // and this watcher get their turn.
  EXPECT_GE(shownFor, kMissingFilesTimeoutMs - 50);
  EXPECT_LE(shownFor, kMissingFilesTimeoutMs + 10000);

  EXPECT_TRUE(NoNewThreads(program, threads)) << "a job started";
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

  const std::set<DWORD> threads = driver::ThreadsOf(program.Id());
  program.ClickWithoutWaiting(program.StartButton());
  const HWND box = WaitForBox(program);
  ASSERT_TRUE(box) << "no box";
  EXPECT_EQ(driver::ReadMessageBox(box).title, kMissingFilesTitle);
  EXPECT_TRUE(PressOk(box));
  EXPECT_FALSE(driver::FileIsThere(kTranscoderPlace));
  EXPECT_TRUE(NoNewThreads(program, threads)) << "a job started";
  ExpectEndsWithZero(program);
}

INSTANTIATE_TEST_SUITE_P(ReadsAsNothing, BadTranscoderBesideTest,
                         ::testing::Values(BadCopyCase{"empty", Beside::EmptyFile},
                                           BadCopyCase{"folder", Beside::Folder},
                                           BadCopyCase{"locked", Beside::LockedFile}),
                         [](const ::testing::TestParamInfo<BadCopyCase>& info) {
                           return info.param.label;
                         });

// A user who may not write to the root of C: hears why nothing happens, instead of
// a job that cannot run and a bar that stays at 0.
TEST(UserRun, RefusedCopyIsToldAndStartsNothing) {
  TranscoderPlace place;
  ASSERT_TRUE(place.Unwritable()) << "no dangling link at " << kTranscoderPlace;
  ProgramFolder folder("copy-refused", Beside::Transcoder);
  const std::string output = OutputPath("refused.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);
  program.Type(program.SourceBox(), kShortSource);
  program.Type(program.OutputBox(), output);

  const std::set<DWORD> threads = driver::ThreadsOf(program.Id());
  program.ClickWithoutWaiting(program.StartButton());
  const HWND box = WaitForBox(program);
  ASSERT_TRUE(box) << "no box";
  const driver::BoxContent content = driver::ReadMessageBox(box);
  EXPECT_EQ(content.title, kCopyRefusedTitle);
  EXPECT_EQ(content.text, kCopyRefusedText);
  EXPECT_EQ(content.owner, program.Main());
  EXPECT_EQ(content.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(PressOk(box));

  EXPECT_TRUE(NoNewThreads(program, threads)) << "a job started";
  EXPECT_TRUE(driver::TranscoderChildren(program.Id()).empty());
  EXPECT_FALSE(driver::FileIsThere(output));
  ExpectEndsWithZero(program);
}

// A second job would share the bar and the probed duration with the running one; a
// user who clicks again is told that the first one still runs.
TEST(UserRun, SecondClickDuringJobIsToldAndStartsNothing) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  const std::string output = OutputPath("twice.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  const std::string secondOutput = OutputPath("second.mp4");

  const StartedJob job = StartJob(program, kLongSource, output);
  bool clickedAgain = false;
  const JobWatch watch = WatchJob(program, job, 180000, [&](JobWatch& w) {
    if (clickedAgain || w.positions.back() < 1) return;
    clickedAgain = true;
    program.Type(program.OutputBox(), secondOutput);
    const std::set<DWORD> threads = driver::ThreadsOf(program.Id());
    program.ClickWithoutWaiting(program.StartButton());
    const HWND box = WaitForBox(program);
    ASSERT_TRUE(box) << "no box";
    const driver::BoxContent content = driver::ReadMessageBox(box);
    EXPECT_EQ(content.title, kJobRunningTitle);
    EXPECT_EQ(content.text, kJobRunningText);
    EXPECT_EQ(content.owner, program.Main());
    EXPECT_EQ(content.buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(PressOk(box));
    EXPECT_TRUE(NoNewThreads(program, threads)) << "a second job started";
  });
  ASSERT_TRUE(clickedAgain) << "the bar never moved";
  EXPECT_TRUE(watch.ended);
  EXPECT_GT(watch.positions.size(), 3u) << "the bar did not move part way";
  EXPECT_EQ(watch.positions.back(), 100);
  EXPECT_TRUE(NeverFalls(watch.positions)) << "the bar was reset during the job";
  EXPECT_EQ(watch.mostAtOnce, 1u);
  EXPECT_LE(watch.transcoders.size(), 2u) << "probe and stacking run, nothing more";
  EXPECT_TRUE(driver::TranscoderChildren(program.Id()).empty());
  EXPECT_FALSE(driver::FileIsThere(secondOutput));
  ExpectStacked(kLongSource, output);
  ExpectEndsWithZero(program);
}

enum class CloseAt { RightAfterTheClick, OutputAppeared, BarMoved };

struct CloseCase {
  const char* label;
  CloseAt when;
};

class CloseDuringJobTest : public ::testing::TestWithParam<CloseCase> {};

// Closing ends the job's FFmpeg, and what it wrote so far, which nothing could
// play, goes with it: early on it is an empty file, later one without its index.
TEST_P(CloseDuringJobTest, EndsPromptlyAndLeavesNoTranscoderNorCutShortOutput) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  const std::string output = OutputPath("closed.mp4");
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  const StartedJob job = StartJob(program, kLongSource, output);
  ASSERT_FALSE(job.threads.empty()) << "no job started";
  EXPECT_FALSE(driver::InAnyJob(program.Process())) << "the program put itself into a job";
  bool reached = true;
  if (GetParam().when == CloseAt::OutputAppeared) {
    reached = WaitUntil([&] { return driver::FileIsThere(output); }, 60000);
  } else if (GetParam().when == CloseAt::BarMoved) {
    reached = WaitUntil([&] { return program.BarPosition() >= 1; }, 60000);
  }
  ASSERT_TRUE(reached) << "the job did not get that far";
  std::vector<base::UniqueHandle> transcoders;
  for (DWORD id : driver::TranscoderChildren(program.Id())) {
    base::UniqueHandle transcoder(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id));
    if (!transcoder) continue;
    EXPECT_TRUE(driver::InAnyJob(transcoder.Get())) << "FFmpeg is not kept with the program";
    transcoders.push_back(std::move(transcoder));
  }
  if (GetParam().when != CloseAt::RightAfterTheClick) {
    EXPECT_FALSE(transcoders.empty()) << "no FFmpeg at work";
  }
  EXPECT_FALSE(driver::InAnyJob(program.Process())) << "the program put itself into a job";

  const DWORD closedAt = ::GetTickCount();
  program.Close();
  const auto code = program.WaitForEnd(15000);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  // Wine without a window manager takes two seconds to hide a window.
  EXPECT_LT(::GetTickCount() - closedAt, 8000u);
  EXPECT_EQ(*code, 0u);
  for (const auto& transcoder : transcoders) {
    EXPECT_EQ(::WaitForSingleObject(transcoder.Get(), 0), WAIT_OBJECT_0)
        << "FFmpeg goes on after the program has ended";
  }
  EXPECT_TRUE(driver::TranscoderProcesses().empty()) << "an FFmpeg goes on";
  EXPECT_FALSE(driver::FileIsThere(output)) << "a cut-short output stays";
}

INSTANTIATE_TEST_SUITE_P(
    When, CloseDuringJobTest,
    ::testing::Values(CloseCase{"RightAfterTheClick", CloseAt::RightAfterTheClick},
                      CloseCase{"OutputAppeared", CloseAt::OutputAppeared},
                      CloseCase{"BarMoved", CloseAt::BarMoved}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.label; });

// However the program ends, its FFmpeg does not go on without it.
TEST(UserRun, KillingTheProgramEndsItsTranscoder) {
  TranscoderPlace place;
  place.Present();
  ProgramFolder folder("with-transcoder", Beside::Transcoder);
  Program program(folder.ProgramFile());
  ASSERT_STARTED(program);

  StartJob(program, kLongSource, OutputPath("killed.mp4"));
  ASSERT_TRUE(WaitUntil([&] { return program.BarPosition() >= 1; }, 60000))
      << "the job did not get going";
  std::vector<base::UniqueHandle> transcoders;
  for (DWORD id : driver::TranscoderChildren(program.Id())) {
    base::UniqueHandle transcoder(::OpenProcess(SYNCHRONIZE, FALSE, id));
    if (transcoder) transcoders.push_back(std::move(transcoder));
  }
  ASSERT_FALSE(transcoders.empty()) << "no FFmpeg at work";

  ASSERT_TRUE(::TerminateProcess(program.Process(), 1));
  ASSERT_TRUE(program.WaitForEnd(10000).has_value());
  for (const auto& transcoder : transcoders) {
    EXPECT_EQ(::WaitForSingleObject(transcoder.Get(), 10000), WAIT_OBJECT_0)
        << "FFmpeg goes on after the program was killed";
  }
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
