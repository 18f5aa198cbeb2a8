// The test program doubles as its own child process: started with --child=<mode>
// it does that mode's work instead of running the tests.
#pragma once

#include <cstring>
#include <string>

#include "base/Scoped.h"

namespace test_child {

constexpr char kSwitch[] = "--child=";

// The mode when the program was started as a child, else null.
inline const char* Mode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kSwitch, sizeof kSwitch - 1) == 0) return argv[i] + sizeof kSwitch - 1;
  }
  return nullptr;
}

// Starts this program again in `mode`; the handle of the new process, or none.
inline base::UniqueHandle Start(const std::string& mode) {
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string commandLine = "\"" + std::string(self) + "\" " + kSwitch + mode;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return base::UniqueHandle();
  }
  base::UniqueHandle thread(info.hThread);
  return base::UniqueHandle(info.hProcess);
}

}  // namespace test_child
