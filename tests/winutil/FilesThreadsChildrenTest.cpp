#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/winutil/ChildMode.h"
#include "winutil/ChildProcesses.h"
#include "winutil/FileSystem.h"
#include "winutil/Scoped.h"
#include "winutil/Threads.h"

using winutil::UniqueHandle;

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

// The program's FFmpeg must not outlive it: a child of a process in the job is ended
// on request, and once the process that joined the job has ended, by the job itself.
TEST(ChildProcesses, EndedOnRequest) {
  ASSERT_TRUE(winutil::KeepChildrenWithProcess());
  UniqueHandle child = test_child::Start("sleep");
  ASSERT_TRUE(child);
  EXPECT_EQ(::WaitForSingleObject(child.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(winutil::EndChildProcesses(), 1);
  EXPECT_EQ(::WaitForSingleObject(child.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(winutil::EndChildProcesses(), 0) << "only children are ended, never the caller";
}

TEST(ChildProcesses, EndedWhenTheProcessThatJoinedEnds) {
  // The middle process joins a job of its own, starts a sleeper and ends; it
  // reports the sleeper's id as its exit code.
  UniqueHandle middle = test_child::Start("start-sleeper");
  ASSERT_TRUE(middle);
  ASSERT_EQ(::WaitForSingleObject(middle.Get(), 10000), WAIT_OBJECT_0);
  DWORD sleeperId = 0;
  ::GetExitCodeProcess(middle.Get(), &sleeperId);
  ASSERT_NE(sleeperId, 0u);
  UniqueHandle sleeper(::OpenProcess(SYNCHRONIZE, FALSE, sleeperId));
  if (sleeper) {
    EXPECT_EQ(::WaitForSingleObject(sleeper.Get(), 5000), WAIT_OBJECT_0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* mode = test_child::Mode(argc, argv)) {
    if (std::string(mode) == "sleep") {
      ::Sleep(60000);
      return 0;
    }
    if (std::string(mode) == "start-sleeper") {
      if (!winutil::KeepChildrenWithProcess()) return 0;
      UniqueHandle sleeper = test_child::Start("sleep");
      return sleeper ? static_cast<int>(::GetProcessId(sleeper.Get())) : 0;
    }
    return 2;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
