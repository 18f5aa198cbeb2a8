// Measures the runner against a plain blocking reader of the same child, and the
// CPU the runner's polling costs while a child prints nothing.
//   runner_collect_ratio: wall time of collecting 64 MiB / wall time of reading it
//                         with blocking reads of 64 KiB into nothing (medians of a few rounds)
//   runner_vs_same_size_reads: the same, against blocking reads of 1,023 bytes, the
//                         most that one read of the runner takes
//   runner_idle_cpu:      CPU seconds of this process per wall second, child silent 5 s
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Scoped.h"
#include "runner/ConsoleRunner.h"
#include "runner/Piece.h"
#include "tests/runner/ChildScript.h"

namespace {

constexpr int kFloodMebibytes = 64;
constexpr int kRounds = 3;
constexpr int kIdleMs = 5000;
constexpr size_t kBlockingReadBytes = 65536;

using Clock = std::chrono::steady_clock;

std::string SelfPath() {
  char path[MAX_PATH * 2] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  return path;
}

std::string ChildLine(const std::string& script) {
  return " " + std::string(runner_test::kChildSwitch) + script;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The reference: the same child, its pipe read to the end with blocking reads.
double BlockingRead(const std::string& path, const std::string& commandLine, size_t bufferSize,
                    unsigned long long& bytes) {
  auto start = Clock::now();
  SECURITY_ATTRIBUTES security{sizeof(security), nullptr, TRUE};
  base::UniqueHandle readEnd, writeEnd;
  if (!::CreatePipe(readEnd.Receive(), writeEnd.Receive(), &security, 0)) return -1;
  ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = writeEnd.Get();
  std::string command = commandLine;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return -1;
  }
  base::UniqueHandle process(info.hProcess), thread(info.hThread);
  writeEnd.Reset();
  std::vector<char> buffer(bufferSize);
  bytes = 0;
  DWORD got = 0;
  while (::ReadFile(readEnd.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
         got > 0) {
    bytes += got;
  }
  ::WaitForSingleObject(process.Get(), INFINITE);
  return Seconds(start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto toSeconds = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return toSeconds(kernel) + toSeconds(user);
}

}  // namespace

int main() {
  std::string script;
  if (runner_test::FindChildScript(script)) return runner_test::RunChildScript(script);

  const std::string self = SelfPath();
  const std::string flood = ChildLine("flood" + std::to_string(kFloodMebibytes));
  std::vector<double> runnerTimes, blockingTimes, sameSizeTimes;
  for (int round = 0; round < kRounds; ++round) {
    Text collected;
    auto start = Clock::now();
    RunConsoleCapture(self, flood, nullptr, nullptr, &collected);
    runnerTimes.push_back(Seconds(start));
    unsigned long long bytes = 0;
    blockingTimes.push_back(BlockingRead(self, flood, kBlockingReadBytes, bytes));
    unsigned long long sameSizeBytes = 0;
    sameSizeTimes.push_back(BlockingRead(self, flood, runner::kMaxReadBytes, sameSizeBytes));
    std::fprintf(stderr,
                 "round %d: runner %.3f s (%zu bytes collected), blocking %.3f s (%llu bytes), "
                 "blocking by 1,023 bytes %.3f s (%llu bytes)\n",
                 round, runnerTimes.back(), collected.size(), blockingTimes.back(), bytes,
                 sameSizeTimes.back(), sameSizeBytes);
    const unsigned long long flooded = static_cast<unsigned long long>(kFloodMebibytes) << 20;
    if (bytes != flooded || sameSizeBytes != flooded || collected.size() < bytes) {
      std::fprintf(stderr, "the child's output did not arrive whole\n");
      return 1;
    }
  }

  double cpuBefore = ProcessCpuSeconds();
  auto idleStart = Clock::now();
  RunConsoleCapture(self, ChildLine("p" + std::to_string(kIdleMs)));
  double idleWall = Seconds(idleStart);
  double idleCpu = ProcessCpuSeconds() - cpuBefore;
  std::fprintf(stderr, "idle: %.3f CPU s in %.3f s\n", idleCpu, idleWall);

  std::printf("runner_collect_ratio: %.2f\n", Median(runnerTimes) / Median(blockingTimes));
  std::printf("runner_vs_same_size_reads: %.2f\n", Median(runnerTimes) / Median(sameSizeTimes));
  std::printf("runner_idle_cpu: %.2f\n", idleCpu / idleWall);
  return 0;
}
