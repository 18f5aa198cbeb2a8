/*
 * Turns a copy of the test program into a scripted child process. main() asks FindChildScript for
 * a script before it starts the tests, and RunChildScript then cuts it at the commas and plays the
 * steps in order through Step. Output goes straight to the standard handles with WriteFile, with
 * no C runtime buffer to flush before a crash or exit. The parent uses the same step builders,
 * event names and MixedChunk, so both sides agree on names and bytes.
 */
#include "tests/runner/ChildScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Scoped.h"

namespace runner_test {
namespace {

void WriteAll(HANDLE out, const char* data, size_t size) {
  while (size > 0) {
    DWORD put = 0;
    // A write that fails or takes nothing ends the loop silently, or a closed pipe would keep the
    // child here for good.
    if (!::WriteFile(out, data, static_cast<DWORD>(size), &put, nullptr) || put == 0) return;
    data += put;
    size -= put;
  }
}

void WriteText(const std::string& text) {
  WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
}

// Expects a hex digit: any character outside 0-9 and a-f is treated as A-F.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Testing i + 1 drops an odd last digit and avoids the wrap that size() - 1 would have on an
  // empty string.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1])));
  }
  return bytes;
}

std::string ModulePath() {
  char path[MAX_PATH * 2] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  return path;
}

// Waits for the named event; true when it was signalled.
bool WaitForEvent(const std::string& name) {
  // Opens but does not create the event, so it must exist beforehand; a missing one gives false at
  // once instead of a full wait.
  base::UniqueHandle event(::OpenEventA(SYNCHRONIZE, FALSE, name.c_str()));
  return event && ::WaitForSingleObject(event.Get(), kChildWaitMs) == WAIT_OBJECT_0;
}

void SignalEvent(const std::string& name) {
  base::UniqueHandle event(::OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str()));
  if (event) ::SetEvent(event.Get());
}

void StartGrandchild(const std::string& eventName) {
  // The grandchild's whole script is one wait step, so it ends once the event is signalled or the
  // wait times out.
  std::string command = " " + std::string(kChildSwitch) + "w" + eventName;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  std::string path = ModulePath();
  if (!::CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
    WriteText("grandchild:failed");
    return;
  }
  // Closing these handles does not end the grandchild, which may outlive this process.
  base::UniqueHandle process(info.hProcess);
  base::UniqueHandle thread(info.hThread);
  WriteText("grandchild:" + std::to_string(info.dwProcessId));
}

void Flood(int mebibytes) {
  // Lines of 79 letters and an LF, like a talkative console program.
  std::string block;
  // Stops at 819 lines of 80 bytes, 65,520 in all, just under 64 KiB.
  while (block.size() < 65536 - 80) {
    for (int i = 0; i < 79; ++i) block.push_back(static_cast<char>('a' + (block.size() % 26)));
    block.push_back('\n');
  }
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const size_t total = static_cast<size_t>(mebibytes) << 20;
  for (size_t done = 0; done < total;) {
    // The last write is cut to fit: for 1 MiB, sixteen blocks give 1,048,320 bytes and 256 remain.
    size_t n = std::min(block.size(), total - done);
    WriteAll(out, block.data(), n);
    done += n;
  }
}

LONG WINAPI EndWithoutDebugger(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

void Step(const std::string& step) {
  if (step.empty()) return;
  const std::string arg = step.substr(1);
  if (step == "crash") {
    // A real access violation, but no debugger: Wine would start one and wait.
    ::SetUnhandledExceptionFilter(EndWithoutDebugger);
    *static_cast<volatile int*>(nullptr) = 1;
  } else if (step == "cmdline") {
    WriteText(::GetCommandLineA());
  } else if (step == "cwd") {
    char dir[MAX_PATH * 2] = {};
    ::GetCurrentDirectoryA(sizeof(dir), dir);
    WriteText(dir);
  } else if (step == "pid") {
    // Whole words must be tested before single letters, or "pid" and "pipes" would be taken for
    // pauses.
    WriteText(std::to_string(::GetCurrentProcessId()));
  } else if (step == "pipes") {
    std::string report = "pipes:";
    for (std::uintptr_t value : PipeHandleValues()) {
      HANDLE h = reinterpret_cast<HANDLE>(value);
      if (h == ::GetStdHandle(STD_OUTPUT_HANDLE) || h == ::GetStdHandle(STD_ERROR_HANDLE)) continue;
      report += std::to_string(value) + " ";
    }
    WriteText(report);
  } else if (step.compare(0, 5, "grand") == 0) {
    StartGrandchild(step.substr(5));
  } else if (step.compare(0, 3, "mix") == 0) {
    int count = std::atoi(step.c_str() + 3);
    for (int i = 0; i < count; ++i) {
      std::string chunk = MixedChunk(i);
      WriteAll(::GetStdHandle(i % 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), chunk.data(), chunk.size());
    }
  } else if (step.compare(0, 5, "flood") == 0) {
    Flood(std::atoi(step.c_str() + 5));
  } else if (step[0] == 'o' || step[0] == 'e') {
    std::string bytes = FromHex(arg);
    HANDLE out = ::GetStdHandle(step[0] == 'o' ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // A bare "o" or "e" carries no bytes and makes no write at all.
    WriteAll(out, bytes.data(), bytes.size());
  } else if (step[0] == 'h') {
    // Signal first, then wait: the other side sets the second event only after it has seen the
    // first.
    SignalEvent(WrittenEventName(arg));
    WaitForEvent(TakenEventName(arg));
  } else if (step[0] == 'w') {
    WaitForEvent(arg);
  } else if (step[0] == 'p') {
    ::Sleep(static_cast<DWORD>(std::atoi(arg.c_str())));
  } else if (step[0] == 'x') {
    ::ExitProcess(static_cast<UINT>(std::strtoul(arg.c_str(), nullptr, 10)));
  }
}

}  // namespace

bool FindChildScript(std::string& script) {
  const char* commandLine = ::GetCommandLineA();
  const char* found = std::strstr(commandLine, kChildSwitch);
  if (found) {
    script = found + std::strlen(kChildSwitch);
    return true;
  }
  char value[4096] = {};
  DWORD n = ::GetEnvironmentVariableA(kChildVariable, value, sizeof(value));
  // When the buffer is too small, the call returns the size it needs, so a script that does not
  // fit counts as none.
  if (n == 0 || n >= sizeof(value)) return false;
  script.assign(value, n);
  return true;
}

int RunChildScript(const std::string& script) {
  size_t start = 0;
  // For "o61,x0" start goes 0, 4, 7 and the loop ends past size 6; an empty script gives one empty
  // step, which Step ignores.
  while (start <= script.size()) {
    size_t comma = script.find(',', start);
    if (comma == std::string::npos) comma = script.size();
    Step(script.substr(start, comma - start));
    start = comma + 1;
  }
  return 0;
}

std::string WriteStep(bool toStderr, const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string step(1, toStderr ? 'e' : 'o');
  // Unsigned, because a negative char shifted right would index before the digits; a line feed
  // becomes "0a".
  for (unsigned char c : bytes) {
    step.push_back(kDigits[c >> 4]);
    step.push_back(kDigits[c & 15]);
  }
  return step;
}

std::string PauseStep(int ms) { return "p" + std::to_string(ms); }

std::string WrittenEventName(const std::string& name) { return name + ".written"; }
std::string TakenEventName(const std::string& name) { return name + ".taken"; }

std::string MixedChunk(int index) {
  // Sizes from 1 to 6,000 bytes, so that reads both split chunks and join them.
  const size_t size = 1 + (static_cast<size_t>(index) * 7919u) % 6000u;
  std::string chunk;
  chunk.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    size_t n = static_cast<size_t>(index) * 31u + i;
    // Codes run from 65 to 122, so no digit, colon or equals sign can form a time marker. Chunk 0
    // is the single byte A; chunk 1 has 1,920 bytes and starts 31 places further on, which helps
    // to expose reordering.
    chunk.push_back(n % 61 == 60 ? '\n' : static_cast<char>('A' + n % 58));
  }
  return chunk;
}

std::vector<std::uintptr_t> PipeHandleValues() {
  std::vector<std::uintptr_t> values;
  // Windows handle values are multiples of four, so this probes each candidate up to 16,380; a
  // pipe with a higher value is not found.
  for (std::uintptr_t value = 4; value < 16384; value += 4) {
    HANDLE h = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (!::GetHandleInformation(h, &flags)) continue;
    if (::GetFileType(h) == FILE_TYPE_PIPE) values.push_back(value);
  }
  return values;
}

}  // namespace runner_test
