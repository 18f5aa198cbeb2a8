/*
 * Checks the winutil helpers against the real system, with files in the temp folder, threads and
 * child processes. The program plays several parts: main runs the tests unless it was started in a
 * child mode, in which case it sleeps or acts as the holder of other processes. Test and holder
 * meet through two named events and a file of process ids: the holder writes the ids, signals
 * ready, then waits for go or is killed. The removal tests record a file's state first, let
 * something happen to it, and then ask for removal against that state.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/Scoped.h"
#include "tests/winutil/ChildMode.h"
#include "winutil/ChildProcesses.h"
#include "winutil/FileState.h"
#include "winutil/FileSystem.h"
#include "winutil/Threads.h"

using base::UniqueHandle;

namespace {

std::string TempFolder() {
  char path[MAX_PATH];
  ::GetTempPathA(MAX_PATH, path);
  return path;
}

TEST(FileExists, FilesAndFoldersExistMissingPathsDoNot) {
  const std::string folder = TempFolder() + "mirabelt-fileexists";
  const std::string file = folder + "\\present.bin";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  UniqueHandle created(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(created);
  // Closed before the checks: the handle shares nothing, and the deletion below would fail while
  // it is open.
  created.Reset();

  EXPECT_TRUE(winutil::FileExists(file));
  EXPECT_TRUE(winutil::FileExists(folder));
  EXPECT_FALSE(winutil::FileExists(folder + "\\absent.bin"));
  EXPECT_FALSE(winutil::FileExists(""));

  ::DeleteFileA(file.c_str());
  ::RemoveDirectoryA(folder.c_str());
  EXPECT_FALSE(winutil::FileExists(file));
}

struct ThreadSeen {
  // -1 cannot be mistaken for the default parameter 0 that one test expects, so a routine that
  // never ran shows.
  std::intptr_t parameter = -1;
  DWORD id = 0;
};
ThreadSeen gThreadSeen;

DWORD WINAPI NoteParameter(LPVOID parameter) {
  gThreadSeen.parameter = reinterpret_cast<std::intptr_t>(parameter);
  gThreadSeen.id = ::GetCurrentThreadId();
  return 7;
}

TEST(StartThread, RunsRoutineWithGivenParameterAndId) {
  gThreadSeen = {};
  DWORD id = 0;
  UniqueHandle thread = winutil::StartThread(NoteParameter, 1234, &id);
  ASSERT_TRUE(thread);
  // The wait comes before the reads: NoteParameter fills gThreadSeen without a lock, so it is read
  // only once the thread has ended.
  ASSERT_EQ(::WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(gThreadSeen.parameter, 1234);
  EXPECT_EQ(gThreadSeen.id, id);
  EXPECT_NE(id, 0u);
  DWORD code = 0;
  ::GetExitCodeThread(thread.Get(), &code);
  EXPECT_EQ(code, 7u);
}

TEST(StartThread, DefaultsToParameterZero) {
  gThreadSeen = {};
  UniqueHandle thread = winutil::StartThread(NoteParameter);
  ASSERT_TRUE(thread);
  ASSERT_EQ(::WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(gThreadSeen.parameter, 0);
  EXPECT_NE(gThreadSeen.id, 0u);
}

// A null job handle asks about any job at all. A failed query counts as being in one, so the
// checks that expect no job cannot pass on an error.
bool InAnyJob(HANDLE process) {
  BOOL inJob = TRUE;
  return !::IsProcessInJob(process, nullptr, &inJob) || inJob;
}

bool StillRuns(HANDLE process) { return ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// The program's FFmpeg must not outlive it, and nothing else that it starts may die
// with it.
TEST(ChildProcesses, OnlyKeptProcessesAreEndedOnRequest) {
  // Sleepers end by themselves after 60 seconds, so a test that stops early leaves none behind for
  // good.
  UniqueHandle kept = test_child::Start("sleep");
  UniqueHandle other = test_child::Start("sleep");
  ASSERT_TRUE(kept && other);
  ASSERT_TRUE(winutil::KeepWithProgram(kept.Get()));
  EXPECT_TRUE(InAnyJob(kept.Get()));
  // A child normally joins its parent's job, so this needs the test program itself to have been
  // started outside any job.
  EXPECT_FALSE(InAnyJob(other.Get()));
  EXPECT_FALSE(InAnyJob(::GetCurrentProcess())) << "the program itself joined the job";

  winutil::EndKeptProcesses();
  EXPECT_EQ(::WaitForSingleObject(kept.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(StillRuns(other.Get())) << "a process that was not kept was ended";

  // The program runs many jobs: one kept after an ending is ended the same way.
  UniqueHandle later = test_child::Start("sleep");
  ASSERT_TRUE(later);
  ASSERT_TRUE(winutil::KeepWithProgram(later.Get()));
  winutil::EndKeptProcesses();
  EXPECT_EQ(::WaitForSingleObject(later.Get(), 5000), WAIT_OBJECT_0);
  ::TerminateProcess(other.Get(), 0);
}

// The holder's events and file carry the test's process id, which it gets as its
// argument.
std::string EventName(const char* what, DWORD testProcessId) {
  // For process 1234, "ready" gives mirabelt-winutil-test-ready-1234, so two runs at the same time
  // do not share events.
  return std::string("mirabelt-winutil-test-") + what + "-" + std::to_string(testProcessId);
}

std::string IdsFile(DWORD testProcessId) {
  return TempFolder() + "mirabelt-kept-ids-" + std::to_string(testProcessId) + ".txt";
}

constexpr char kHolderMode[] = "keep-one-start-another";

struct HolderEndCase {
  const char* label;
  bool killed;  // ended from outside, as a killed program is; else it returns by itself
};

class KeptProcessesOnHolderEndTest : public ::testing::TestWithParam<HolderEndCase> {};

// The holder keeps one sleeper and starts another plainly, then ends. The kept one
// goes with it; the other one lives on.
TEST_P(KeptProcessesOnHolderEndTest, EndOnlyTheKeptOnes) {
  const DWORD self = ::GetCurrentProcessId();
  ::DeleteFileA(IdsFile(self).c_str());
  // Both events exist before the holder starts, because it only opens them and gives up when one
  // is missing.
  UniqueHandle ready(::CreateEventA(nullptr, TRUE, FALSE, EventName("ready", self).c_str()));
  UniqueHandle go(::CreateEventA(nullptr, TRUE, FALSE, EventName("go", self).c_str()));
  ASSERT_TRUE(ready && go);
  UniqueHandle holder = test_child::Start(std::string(kHolderMode) + " " + std::to_string(self));
  ASSERT_TRUE(holder);
  // Waiting on the holder as well ends the wait at once when it exits early, instead of after 30
  // seconds. Ready is index 0, so only that gives WAIT_OBJECT_0.
  const HANDLE waits[] = {ready.Get(), holder.Get()};
  if (::WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0) {
    DWORD code = 0;
    ::GetExitCodeProcess(holder.Get(), &code);
    FAIL() << "the holder did not get its sleepers going; its exit code: " << code;
  }
  unsigned long keptId = 0, otherId = 0;
  FILE* ids = std::fopen(IdsFile(self).c_str(), "r");
  ASSERT_NE(ids, nullptr);
  const int read = std::fscanf(ids, "%lu %lu", &keptId, &otherId);
  std::fclose(ids);
  ::DeleteFileA(IdsFile(self).c_str());
  ASSERT_EQ(read, 2);
  // The holder has handles to both sleepers until it ends, so these ids cannot have passed to
  // other processes; they are opened before it is let go.
  UniqueHandle kept(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, keptId));
  UniqueHandle other(
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, otherId));
  ASSERT_TRUE(kept) << "no process " << keptId;
  ASSERT_TRUE(other) << "no process " << otherId;
  EXPECT_TRUE(InAnyJob(kept.Get()));
  EXPECT_FALSE(InAnyJob(other.Get()));
  EXPECT_FALSE(InAnyJob(holder.Get())) << "the holder itself joined the job";

  if (GetParam().killed) {
    // A killed holder runs no more code of its own, so the kept process can go only by what the
    // system does at its end.
    ASSERT_TRUE(::TerminateProcess(holder.Get(), 9));
  } else {
    ::SetEvent(go.Get());
  }
  ASSERT_EQ(::WaitForSingleObject(holder.Get(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(::WaitForSingleObject(kept.Get(), 10000), WAIT_OBJECT_0)
      << "the kept process outlived its holder";
  // The job ends all that it holds at once: by now the other one's fate is settled.
  EXPECT_TRUE(StillRuns(other.Get())) << "a process started plainly died with its starter";
  ::TerminateProcess(other.Get(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    HowTheHolderEnds, KeptProcessesOnHolderEndTest,
    ::testing::Values(HolderEndCase{"Returns", false}, HolderEndCase{"Killed", true}),
    [](const ::testing::TestParamInfo<HolderEndCase>& info) { return info.param.label; });

// The holder's side; an exit code other than 0 says where it stopped.
int KeepOneStartAnother(DWORD testProcessId) {
  UniqueHandle ready(
      ::OpenEventA(EVENT_MODIFY_STATE, FALSE, EventName("ready", testProcessId).c_str()));
  UniqueHandle go(::OpenEventA(SYNCHRONIZE, FALSE, EventName("go", testProcessId).c_str()));
  if (!ready || !go) return 3;
  UniqueHandle kept = test_child::Start("sleep");
  UniqueHandle other = test_child::Start("sleep");
  if (!kept || !other || !winutil::KeepWithProgram(kept.Get())) return 4;
  FILE* ids = std::fopen(IdsFile(testProcessId).c_str(), "w");
  if (!ids) return 5;
  std::fprintf(ids, "%lu %lu\n", ::GetProcessId(kept.Get()), ::GetProcessId(other.Get()));
  // The file is closed before ready is set, so the test reads both ids complete.
  std::fclose(ids);
  ::SetEvent(ready.Get());
  ::WaitForSingleObject(go.Get(), 60000);
  // Reached on go or after 60 seconds, so a holder whose test has died does not stay.
  return 0;
}

// Each byte becomes one wide character, so the path has to be ASCII.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD put = 0;
  ASSERT_TRUE(file);
  ASSERT_TRUE(
      ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
}

void AppendBytes(const std::string& path, const std::string& bytes) {
  // With FILE_APPEND_DATA alone, writes go to the end of the file; OPEN_EXISTING keeps this from
  // creating one.
  UniqueHandle file(::CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD put = 0;
  ASSERT_TRUE(file);
  ASSERT_TRUE(
      ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
}

std::string ReadBytes(const std::string& path) {
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Reads up to 64 bytes, more than the tests write; the resize cuts off the unused rest. An
  // unreadable file and an empty one both give an empty string.
  std::string bytes(64, '\0');
  DWORD got = 0;
  if (!file ||
      !::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
    return std::string();
  }
  bytes.resize(got);
  return bytes;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct WrittenCase {
  const char* label;
  const char* before;  // what stands at the path at the first look; null: nothing
  void (*meanwhile)(const std::string& path);
  bool removed;
};

// A file that the writer cut short goes; one that it did not write stays as it was.
class RemoveIfWrittenSinceTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(RemoveIfWrittenSinceTest, RemovesOnlyWhatWasWritten) {
  const std::string path = TempFolder() + "mirabelt-written-" + GetParam().label + ".bin";
  ::DeleteFileA(path.c_str());
  if (GetParam().before) WriteBytes(path, GetParam().before);
  // The first look comes after the old content is written and before `meanwhile`, so only what
  // happens between it and the removal counts as written.
  const winutil::FileState before = winutil::FileStateOf(Wide(path));
  EXPECT_EQ(before.exists, GetParam().before != nullptr);
  GetParam().meanwhile(path);
  const std::string written = ReadBytes(path);

  winutil::RemoveIfWrittenSince(Wide(path), before);

  if (GetParam().removed) {
    EXPECT_FALSE(Exists(path));
  } else {
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadBytes(path), written);
  }
  ::DeleteFileA(path.c_str());
}

// In "RewrittenSameSize" both "old" and "new" are 3 bytes long, so the size alone cannot tell them
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveIfWrittenSinceTest,
    ::testing::Values(
        WrittenCase{"Created", nullptr, [](const std::string& p) { WriteBytes(p, "cut"); }, true},
        WrittenCase{"Grown", "old", [](const std::string& p) { AppendBytes(p, " and more"); },
                    true},
        WrittenCase{"RewrittenSameSize", "old", [](const std::string& p) { WriteBytes(p, "new"); },
                    true},
        WrittenCase{"Untouched", "old", [](const std::string&) {}, false},
        WrittenCase{"OnlyRead", "old", [](const std::string& p) { ReadBytes(p); }, false}),
    [](const ::testing::TestParamInfo<WrittenCase>& info) { return info.param.label; });

// An ended writer's handle may close a moment after it has gone; the removal waits
// that long, but leaves a file that someone goes on holding.
TEST(RemoveIfWrittenSince, WaitsForTheWritersHandleButNotForEver) {
  const std::string path = TempFolder() + "mirabelt-written-held.bin";
  ::DeleteFileA(path.c_str());
  const winutil::FileState before = winutil::FileStateOf(Wide(path));
  // The handle does not share deletion, so the file cannot be deleted while it is open. No file
  // stood here at the first look, so this one counts as written.
  UniqueHandle held(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);

  winutil::RemoveIfWrittenSince(Wide(path), before);
  EXPECT_TRUE(Exists(path)) << "removed while another handle held it";

  // Let go while the removal is trying: in whichever order the two come, it goes.
  std::thread letGo([&held] {
    ::Sleep(100);
    held.Reset();
  });
  winutil::RemoveIfWrittenSince(Wide(path), before);
  letGo.join();
  EXPECT_FALSE(Exists(path));
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the tests start: otherwise a child would run the whole suite and start children
  // of its own.
  if (const char* mode = test_child::Mode(argc, argv)) {
    if (std::string(mode) == "sleep") {
      ::Sleep(60000);
      return 0;
    }
    if (std::string(mode) == kHolderMode && argc > 2) {
      // Start puts the mode unquoted in the command line, so the id after the space arrives as
      // argv[2], not as part of the mode.
      return KeepOneStartAnother(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    }
    // An unknown mode, or a holder without its id, ends with a code apart from the holder's own 3
    // to 5.
    return 2;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
