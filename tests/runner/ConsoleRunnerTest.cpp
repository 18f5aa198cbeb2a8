// The runner against real child processes under Wine. The children are this
// program itself, started with "--child=<script>" (see ChildScript.h).
#include "runner/ConsoleRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/Scoped.h"
#include "tests/runner/ChildScript.h"

namespace {

using namespace std::string_literals;
using runner_test::WriteStep;

const Text kMissing = " 不存在";
const Text kRunning = "正常运行";

// How long a test waits for a child's step before it gives up; a loaded machine
// takes a fraction of it.
constexpr DWORD kAmpleMs = 60000;

struct Call {
  Text status;
  Text position;
  bool operator==(const Call& o) const { return status == o.status && position == o.position; }
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "{" << ::testing::PrintToString(c.status) << ", " << ::testing::PrintToString(c.position)
            << "}";
}

struct Outcome {
  Text collected;
  std::vector<Call> calls;
  std::int32_t processId = 4242;  // what the call must overwrite, or keep
};

// Runs the call on a thread of its own; a call that does not end within the
// deadline would hang the whole suite, so it ends the test program instead.
Outcome Capture(const Text& path, const std::optional<Text>& commandLine,
                double deadlineSeconds = 2 * kAmpleMs / 1000.0,
                std::function<void()> onCall = nullptr) {
  Outcome outcome;
  std::packaged_task<void()> task([&] {
    RunConsoleCapture(
        path, commandLine,
        [&](const Text& status, const Text& position) {
          outcome.calls.push_back({status, position});
          if (onCall) onCall();
        },
        &outcome.processId, &outcome.collected);
  });
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  if (done.wait_for(std::chrono::duration<double>(deadlineSeconds)) != std::future_status::ready) {
    std::fprintf(stderr, "FATAL: RunConsoleCapture(%s) did not return within %.0f s\n",
                 commandLine.value_or("").substr(0, 200).c_str(), deadlineSeconds);
    std::fflush(stderr);
    ::ExitProcess(1);
  }
  worker.join();
  return outcome;
}

Text SelfPath() {
  char path[MAX_PATH * 2] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  return path;
}

Text SelfFolder() {
  Text path = SelfPath();
  return path.substr(0, path.rfind('\\'));
}

Text Script(const std::vector<std::string>& steps) {
  Text line = " "s + runner_test::kChildSwitch;
  for (size_t i = 0; i < steps.size(); ++i) line += (i ? "," : "") + steps[i];
  return line;
}

Outcome RunScript(const std::vector<std::string>& steps) {
  return Capture(SelfPath(), Script(steps));
}

// A name no other process of the machine uses.
std::string UniqueName(const char* what) {
  static std::atomic<int> serial{0};
  return "mirabelt-runner-test-"s + what + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
         std::to_string(++serial);
}

// A manual-reset event that a child waits for (its "w" step).
class Release {
 public:
  Release()
      : name_(UniqueName("release")),
        event_(::CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}
  std::string WaitStep() const { return "w" + name_; }
  const std::string& Name() const { return name_; }
  void Set() { ::SetEvent(event_.Get()); }

 private:
  std::string name_;
  base::UniqueHandle event_;
};

// True once `done` holds; false when it still does not after kAmpleMs.
bool WaitUntil(const std::function<bool()>& done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > kAmpleMs) return false;
    ::Sleep(1);
  }
  return true;
}

// The other side of a child's hand-over steps: each time the child says it has
// written, waits until the runner has read every byte of it out of the pipe, and
// only then lets the child go on. So each scripted chunk reaches the runner whole
// and alone, however loaded the machine is. The pipe is the one read end that the
// runner's call adds to this process.
class HandOver {
 public:
  HandOver()
      : name_(UniqueName("handover")),
        written_(MakeEvent(runner_test::WrittenEventName(name_))),
        taken_(MakeEvent(runner_test::TakenEventName(name_))),
        stop_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        before_(runner_test::PipeHandleValues()),
        watcher_([this] { Watch(); }) {}
  ~HandOver() { Finish(); }

  std::string Step() const { return "h" + name_; }

  // Stops watching; what went wrong on the watcher's side, or nothing.
  std::string Finish() {
    if (watcher_.joinable()) {
      ::SetEvent(stop_.Get());
      watcher_.join();
    }
    return problem_;
  }

 private:
  static HANDLE MakeEvent(const std::string& name) {
    return ::CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  }

  // After a problem the child is still let go, so that the call ends soon.
  void Watch() {
    HANDLE events[] = {stop_.Get(), written_.Get()};
    while (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      const bool watching = problem_.empty() && (readEnd_ || FindReadEnd());
      if (watching && !WaitUntil([this] { return Drained(); })) {
        problem_ = "the runner left bytes in the pipe";
      }
      ::SetEvent(taken_.Get());
    }
  }

  bool FindReadEnd() {
    std::vector<HANDLE> found;
    for (std::uintptr_t value : runner_test::PipeHandleValues()) {
      if (std::find(before_.begin(), before_.end(), value) != before_.end()) continue;
      HANDLE h = reinterpret_cast<HANDLE>(value);
      DWORD flags = 0;
      if (::GetNamedPipeInfo(h, &flags, nullptr, nullptr, nullptr) && (flags & PIPE_SERVER_END)) {
        found.push_back(h);
      }
    }
    if (found.size() != 1) {
      problem_ = "the runner's read end is not the one new pipe: " + std::to_string(found.size());
      return false;
    }
    readEnd_ = found[0];
    return true;
  }

  bool Drained() {
    DWORD waiting = 0;
    if (::PeekNamedPipe(readEnd_, nullptr, 0, nullptr, &waiting, nullptr)) return waiting == 0;
    problem_ = "no peek at the runner's read end";
    return true;
  }

  std::string name_;
  base::UniqueHandle written_, taken_, stop_;
  std::vector<std::uintptr_t> before_;
  HANDLE readEnd_ = nullptr;
  std::string problem_;
  std::thread watcher_;
};

std::string WithoutAll(std::string text, const std::string& what) {
  for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
  return text;
}

std::string Letters(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// The bytes from `first` to `last`, both included.
std::string Bytes(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s.push_back(static_cast<char>(i));
  return s;
}

std::string EveryByteFrom(int first) {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>((first + i) % 256));
  return s;
}

struct Chunk {
  bool toStderr;
  std::string bytes;
};

struct ScriptCase {
  const char* name;
  std::vector<Chunk> chunks;
  Text collected;
  std::vector<Call> calls;
};

class ScriptedOutput : public ::testing::TestWithParam<ScriptCase> {};

// Each chunk is one write, and the next one follows only once the runner has taken
// it: every chunk reaches the runner alone, in reads of at most 1,023 bytes.
TEST_P(ScriptedOutput, CollectsAndReportsEachPiece) {
  const ScriptCase& c = GetParam();
  HandOver handOver;
  std::vector<std::string> steps;
  for (const Chunk& chunk : c.chunks) {
    steps.push_back(WriteStep(chunk.toStderr, chunk.bytes));
    steps.push_back(handOver.Step());
  }
  Outcome got = RunScript(steps);
  EXPECT_EQ(handOver.Finish(), "");
  EXPECT_EQ(got.collected, c.collected);
  EXPECT_EQ(got.calls, c.calls);
}

const Call kRunningAtStart{kRunning, ""};

INSTANTIATE_TEST_SUITE_P(
    Runner, ScriptedOutput,
    ::testing::Values(
        ScriptCase{"NoOutput", {}, "", {}},
        ScriptCase{"LineEndsOnBothStreams",
                   {{false, "Input #0, mov\n"},
                    {true, "a\r\n"},
                    {false, "ab  \r"},
                    {true, "x \r\n"},
                    {false, "\r\r\n\n \n"}},
                   "Input #0, mov\r\n\r\n"
                   "a\r\r\n\r\n"
                   "ab  \r\n"
                   "x \r\n\r\n"
                   "\r\r\r\n\r\n \n\r\n",
                   std::vector<Call>(5, kRunningAtStart)},
        ScriptCase{"ZeroBytes",
                   {{false, "\0abc"s}, {true, "ab\0cd\n"s}, {false, "\0"s}, {false, "after\n"}},
                   "ab\r\n"
                   "after\r\n\r\n",
                   std::vector<Call>(2, kRunningAtStart)},
        // The first chunk ends in its zero byte, the second begins with it.
        ScriptCase{"EveryByteValue",
                   {{false, EveryByteFrom(1)}, {true, EveryByteFrom(0)}},
                   Bytes(0x01, 0x09) + "\r\n" + Bytes(0x0B, 0xFF) + "\r\n",
                   {kRunningAtStart}},
        ScriptCase{"MarkerSplitOverWrites",
                   {{false, "time=00:00:04.00\n"},
                    {true, "frame=1 tim"},
                    {true, "e=00:00:05.00 x"},
                    {false, "fps=25\n"}},
                   "time=00:00:04.00\r\n\r\n"
                   "frame=1 tim\r\n"
                   "e=00:00:05.00 x\r\n"
                   "fps=25\r\n\r\n",
                   std::vector<Call>(4, Call{kRunning, "00:00:04"})},
        ScriptCase{"PlayPositions",
                   {{true, "frame=1 time=00:01:23.45 bitrate"},
                    {true, "time=-00:00:01.00"},
                    {true, "size= time="},
                    {true, "time=00:0"}},
                   "frame=1 time=00:01:23.45 bitrate\r\n"
                   "time=-00:00:01.00\r\n"
                   "size= time=\r\n"
                   "time=00:0\r\n",
                   {{kRunning, "00:01:23"},
                    {kRunning, "00:01:23"},
                    {kRunning, ""},
                    {kRunning, "00:0"}}},
        ScriptCase{"Statuses",
                   {{true, "Input/output error global headers:0kB"},
                    {false, "frame=2"},
                    {true, "in.mp4: No such file or directory\n"},
                    {true, "input/output error"}},
                   "Input/output error global headers:0kB\r\n"
                   "frame=2\r\n"
                   "in.mp4: No such file or directory\r\n\r\n"
                   "input/output error\r\n",
                   {{"任务完成", ""}, {kRunning, ""}, {"文件不存在", ""}, {kRunning, ""}}},
        // 1,023 bytes are one read; 1,024 are two, the second the letter j alone. The
        // marker straddles the first read's end of the 1,025-byte chunk "a..." and is
        // found in neither read; in the last chunk it stands whole in the first.
        ScriptCase{"ReadSizes",
                   {{false, ""},
                    {false, Letters(1023)},
                    {true, Letters(1024)},
                    {false, Letters(1020) + "time="},
                    {true, "time=00:00:10.00 " + Letters(1008)}},
                   Letters(1023) + "\r\n" +
                       Letters(1023) + "\r\n" + "j\r\n" +
                       Letters(1020) + "tim\r\n" + "e=\r\n" +
                       "time=00:00:10.00 " + Letters(1006) + "\r\n" + "st\r\n",
                   {kRunningAtStart, kRunningAtStart, kRunningAtStart, kRunningAtStart,
                    kRunningAtStart, {kRunning, "00:00:10"}, {kRunning, "00:00:10"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
  const char* name;
  std::string exitStep;
};

class ChildEnd : public ::testing::TestWithParam<ExitCase> {};

// The last line comes right before the end; 259 must not pass for "still running",
// or the call never returns and its deadline ends the test program.
TEST_P(ChildEnd, ReturnsWithTheLastLine) {
  Outcome got = RunScript({WriteStep(false, "last line\n"), GetParam().exitStep});
  EXPECT_EQ(got.collected, "last line\r\n\r\n");
  EXPECT_EQ(got.calls, (std::vector<Call>{{kRunning, ""}}));
}

INSTANTIATE_TEST_SUITE_P(Runner, ChildEnd,
                         ::testing::Values(ExitCase{"Zero", "x0"}, ExitCase{"One", "x1"},
                                           ExitCase{"StillActiveCode", "x259"},
                                           ExitCase{"Crash", "crash"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The loss needs the last write to fall between an empty peek and the exit-code
// query; many short children give it many chances.
TEST(Runner, NeverLosesTheLastLineOfAChildThatEndsAtOnce) {
  constexpr int kRuns = 200;
  const char* exits[] = {"x0", "x259"};
  int lost = 0;
  for (int i = 0; i < kRuns; ++i) {
    Outcome got = RunScript({WriteStep(i % 3 == 0, "last line\n"), exits[i % 2]});
    if (got.collected != "last line\r\n\r\n") {
      ++lost;
      ADD_FAILURE() << "run " << i << " collected " << ::testing::PrintToString(got.collected);
    }
  }
  EXPECT_EQ(lost, 0);
}

// Several MiB on both streams without pauses: the reads split and join the writes
// at will, but nothing may be lost, doubled or reordered.
TEST(Runner, CollectsSeveralMebibytesOnBothStreams) {
  constexpr int kChunks = 1400;
  std::string written;
  for (int i = 0; i < kChunks; ++i) written += runner_test::MixedChunk(i);
  ASSERT_GT(written.size(), 4u << 20);

  Outcome got = RunScript({"mix" + std::to_string(kChunks)});

  std::string withoutLf = written;
  withoutLf.erase(std::remove(withoutLf.begin(), withoutLf.end(), '\n'), withoutLf.end());
  std::string withoutCrLf;
  size_t pieceEnds = 0;
  for (size_t i = 0; i < got.collected.size(); ++i) {
    if (got.collected.compare(i, 2, "\r\n") == 0) {
      ++i;
      ++pieceEnds;
      continue;
    }
    withoutCrLf.push_back(got.collected[i]);
  }
  EXPECT_TRUE(withoutCrLf == withoutLf) << "collected " << withoutCrLf.size() << " bytes of text, "
                                        << withoutLf.size() << " written";
  // Every line feed written and every piece end is one CR LF; a piece holds 1,023 bytes at most.
  size_t lineFeeds = written.size() - withoutLf.size();
  EXPECT_EQ(pieceEnds, lineFeeds + got.calls.size());
  EXPECT_GE(got.calls.size(), (written.size() + 1022) / 1023);
  EXPECT_TRUE(std::all_of(got.calls.begin(), got.calls.end(),
                          [](const Call& c) { return c == Call{kRunning, ""}; }));
}

// The grandchild inherits the write end and lives on until it is released, after
// the call; the child's end is what counts. A runner that waited for the pipe's end
// would return only once the grandchild gave up waiting.
TEST(Runner, ReturnsWhenTheChildEndsThoughAGrandchildHoldsThePipe) {
  Release release;
  Outcome got = RunScript({"grand" + release.Name(), WriteStep(false, "\nchild done\n")});
  size_t at = got.collected.find("grandchild:");
  ASSERT_NE(at, std::string::npos) << got.collected;
  DWORD grandchild = std::strtoul(got.collected.c_str() + at + 11, nullptr, 10);
  base::UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild));
  const bool grandchildRunning = process && ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
  release.Set();
  if (process && ::WaitForSingleObject(process.Get(), kAmpleMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 0);
  }

  EXPECT_NE(got.collected.find("child done\r\n"), std::string::npos) << got.collected;
  EXPECT_TRUE(grandchildRunning) << "grandchild " << grandchild
                                 << " ended before the call returned";
}

std::vector<std::uintptr_t> ReportedPipes(const Text& collected) {
  std::vector<std::uintptr_t> values;
  size_t at = collected.find("pipes:");
  if (at == std::string::npos) return values;
  const char* p = collected.c_str() + at + 6;
  while (*p >= '0' && *p <= '9') {
    char* end = nullptr;
    values.push_back(std::strtoul(p, &end, 10));
    p = end;
    while (*p == ' ') ++p;
  }
  return values;
}

// The pipes a child holds besides its own output must be ones this process held
// before any call: inherited handles keep their values.
void ExpectNoPipeOfOurs(const Outcome& got, const std::vector<std::uintptr_t>& before) {
  ASSERT_NE(got.collected.find("pipes:"), std::string::npos) << got.collected;
  for (std::uintptr_t value : ReportedPipes(got.collected)) {
    EXPECT_NE(std::find(before.begin(), before.end(), value), before.end())
        << "the child holds pipe handle " << value << " of a runner call";
  }
}

TEST(Runner, ChildCannotUseOurReadEnd) {
  const std::vector<std::uintptr_t> before = runner_test::PipeHandleValues();
  std::vector<std::uintptr_t> readEnds;
  Outcome got = Capture(SelfPath(), Script({"pipes"}), 2 * kAmpleMs / 1000.0, [&] {
    if (!readEnds.empty()) return;
    for (std::uintptr_t value : runner_test::PipeHandleValues()) {
      if (std::find(before.begin(), before.end(), value) == before.end()) readEnds.push_back(value);
    }
  });
  // While the call runs, its read end is the one new pipe handle here.
  ASSERT_EQ(readEnds.size(), 1u);
  std::vector<std::uintptr_t> held = ReportedPipes(got.collected);
  EXPECT_EQ(std::find(held.begin(), held.end(), readEnds[0]), held.end())
      << "the child holds our read end " << readEnds[0];
  ExpectNoPipeOfOurs(got, before);
}

// A call whose child runs on does not hold up a call on another thread: the short
// call comes and goes while the long one's child waits to be released.
TEST(Runner, CallsOnTwoThreadsKeepTheirPipesApart) {
  const std::vector<std::uintptr_t> before = runner_test::PipeHandleValues();
  Release release;
  Outcome longOne;
  std::atomic<bool> longReported{false}, longReturned{false};
  std::thread longCall([&] {
    longOne = Capture(SelfPath(), Script({"pipes", release.WaitStep()}), 2 * kAmpleMs / 1000.0,
                      [&] { longReported = true; });
    longReturned = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return longReported.load(); }))
      << "the long call's child did not start";
  Outcome shortOne = RunScript({"pipes"});
  const bool longStillRunning = !longReturned;
  release.Set();
  longCall.join();
  EXPECT_TRUE(longStillRunning) << "the short call returned only after the long one";
  ExpectNoPipeOfOurs(longOne, before);
  ExpectNoPipeOfOurs(shortOne, before);

  // Many starts at once on two threads: a child started while the other call's
  // write end is still open and inheritable would take it along.
  constexpr int kCalls = 25;
  std::vector<Outcome> outcomes(2 * kCalls);
  auto calls = [&](int thread) {
    for (int i = 0; i < kCalls; ++i) outcomes[thread * kCalls + i] = RunScript({"pipes"});
  };
  std::thread first(calls, 0);
  std::thread second(calls, 1);
  first.join();
  second.join();
  for (const Outcome& got : outcomes) ExpectNoPipeOfOurs(got, before);
}

std::atomic<bool> gMessageHandled{false};

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP) gMessageHandled = true;
  return ::DefWindowProcA(window, message, w, l);
}

// The calling thread's windows stay alive while its child runs: the child waits to be
// released until the message has been handled.
TEST(Runner, ProcessesWindowMessagesWhileTheChildRuns) {
  Release release;
  gMessageHandled = false;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordingWindowProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "RunnerTestRecorder";
  ASSERT_TRUE(::RegisterClassA(&windowClass));
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> callReturned{false};
  std::thread caller([&] {
    HWND own = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
    window = own;
    RunConsoleCapture(SelfPath(), Script({release.WaitStep()}));
    callReturned = true;
    ::DestroyWindow(own);
  });
  EXPECT_TRUE(WaitUntil([&] { return window.load() != nullptr; }));
  EXPECT_TRUE(::PostMessageA(window, WM_APP, 0, 0));
  WaitUntil([&] { return gMessageHandled || callReturned; });
  const bool returnedFirst = callReturned;
  release.Set();
  caller.join();
  EXPECT_TRUE(gMessageHandled) << "the message was not handled while the child ran";
  EXPECT_FALSE(returnedFirst);
  ::UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance);
}

TEST(Runner, GivesTheChildsProcessId) {
  Outcome got = RunScript({"pid"});
  ASSERT_NE(got.processId, 0);
  EXPECT_EQ(got.collected, std::to_string(got.processId) + "\r\n");
}

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    ::SetEnvironmentVariableA(name_, value.c_str());
  }
  ~ScopedEnvironment() { ::SetEnvironmentVariableA(name_, nullptr); }

 private:
  const char* name_;
};

TEST(Runner, PassesTheCommandLineUnchangedOrNone) {
  // A child without a command line finds its script in the inherited environment.
  ScopedEnvironment script(runner_test::kChildVariable, "cmdline");
  const Text given = Script({"cmdline"});
  struct {
    std::optional<Text> commandLine;
    Text seen;
  } cases[] = {
      {std::nullopt, SelfPath()},  // Windows uses the application name when there is none
      {Text(), SelfPath()},
      {given, given},
  };
  for (const auto& c : cases) {
    Outcome got = Capture(SelfPath(), c.commandLine);
    Text seen = got.collected;
    // Wine puts the application name in quotes when it stands in for the command line.
    if (!c.commandLine || c.commandLine->empty()) seen = WithoutAll(seen, "\"");
    EXPECT_EQ(seen, c.seen + "\r\n") << ::testing::PrintToString(c.commandLine);
  }
}

class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const Text& dir) {
    char old[MAX_PATH * 2] = {};
    ::GetCurrentDirectoryA(sizeof(old), old);
    old_ = old;
    ::SetCurrentDirectoryA(dir.c_str());
  }
  ~ScopedCurrentDirectory() { ::SetCurrentDirectoryA(old_.c_str()); }

 private:
  Text old_;
};

TEST(Runner, ChildStartsInTheExecutablesFolder) {
  ScopedCurrentDirectory elsewhere("C:\\");
  EXPECT_EQ(RunScript({"cwd"}).collected, SelfFolder() + "\r\n");
}

TEST(Runner, ChildOfAPathWithoutBackslashStartsInOurFolder) {
  ScopedCurrentDirectory here(SelfFolder());
  Text name = SelfPath().substr(SelfFolder().size() + 1);
  EXPECT_EQ(Capture(name, Script({"cwd"})).collected, SelfFolder() + "\r\n");
}

// A file that is no program, beside the test program.
Text NotAProgram() {
  Text path = SelfFolder() + "\\runner-not-a-program.exe";
  base::UniqueHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD put = 0;
  ::WriteFile(file.Get(), "hello\r\n", 7, &put, nullptr);
  return path;
}

TEST(Runner, ReportsNothingAtThePath) {
  const Text missing = SelfFolder() + "\\no-such-program.exe";
  struct {
    Text path;
    Text collected;
  } cases[] = {{missing, missing + kMissing}, {Text(), kMissing}};
  for (const auto& c : cases) {
    Outcome got = Capture(c.path, Script({"pid"}));
    EXPECT_EQ(got.collected, c.collected);
    EXPECT_EQ(got.calls, (std::vector<Call>{{"", ""}})) << c.path;
    EXPECT_EQ(got.processId, 4242) << "the process id must keep its value";
  }
}

TEST(Runner, ReturnsEmptyWhenTheChildCannotStart) {
  for (const Text& path : {SelfFolder(), NotAProgram()}) {
    Outcome got = Capture(path, Script({"pid"}));
    EXPECT_EQ(got.collected, "") << path;
    EXPECT_TRUE(got.calls.empty()) << path;
    EXPECT_EQ(got.processId, 0) << path;
  }
}

TEST(Runner, LeavesNoHandleBehind) {
  const Text notAProgram = NotAProgram();
  const Text missing = SelfFolder() + "\\no-such-program.exe";
  auto round = [&](int i) {
    Text out;
    std::int32_t id = 0;
    RunConsoleCapture(missing, std::nullopt, nullptr, nullptr, &out);
    RunConsoleCapture(SelfFolder(), Script({"pid"}), [](const Text&, const Text&) {}, &id, &out);
    RunConsoleCapture(notAProgram);
    if (i % 10 == 0) RunConsoleCapture(SelfPath(), Script({"pid", "x259"}), nullptr, &id, &out);
    if (i % 10 == 5) RunConsoleCapture(SelfPath(), Script({WriteStep(true, "x\n")}));
  };
  round(0);
  DWORD before = 0;
  ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &before));
  for (int i = 1; i <= 100; ++i) round(i);
  DWORD after = 0;
  ASSERT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &after));
  EXPECT_EQ(after, before);
}

TEST(Runner, RealFfmpegProbeGivesTheDuration) {
  const Text ffmpeg = SelfFolder() + "\\video.dll";
  const Text video = SelfFolder() + "\\runner-fixture.mp4";
  ASSERT_NE(::GetFileAttributesA(ffmpeg.c_str()), INVALID_FILE_ATTRIBUTES) << ffmpeg;
  ASSERT_NE(::GetFileAttributesA(video.c_str()), INVALID_FILE_ATTRIBUTES) << video;

  // FFmpeg writes a line in several writes, and the busy reader takes them as they
  // come: the collected output has piece ends inside lines.
  Outcome probe = Capture(ffmpeg, " -i " + video);
  EXPECT_NE(probe.collected.find("Duration: "), std::string::npos) << probe.collected;
  EXPECT_NE(WithoutAll(probe.collected, "\r\n").find("Duration: 00:00:03.00"), std::string::npos)
      << probe.collected;

  // A real run reports its play position and, at its end, the finished status.
  Outcome run = Capture(ffmpeg, " -i " + video + " -f null -");
  bool positioned = std::any_of(run.calls.begin(), run.calls.end(),
                                [](const Call& c) { return c.position.rfind("00:00:0", 0) == 0; });
  EXPECT_TRUE(positioned) << run.collected;
  bool finished = std::any_of(run.calls.begin(), run.calls.end(),
                              [](const Call& c) { return c.status == "任务完成"; });
  EXPECT_TRUE(finished) << run.collected;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  if (runner_test::FindChildScript(script)) return runner_test::RunChildScript(script);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
