/*
 * Runs the process from start to end. RunProgram calls StartUp, then the program's main routine,
 * then the exit routines, and releases OLE last. The exit list and the OLE holder are
 * function-local statics shared by these steps, while FatalError leaves through ExitProcess
 * without running the list.
 */
#include "toolkit/Program.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/Win32.h"

#include <commctrl.h>

#include "base/Scoped.h"
#include "toolkit/Files.h"
#include "toolkit/Form.h"

namespace toolkit {
namespace {

constexpr char kFatalTitle[] = "错误";
constexpr char kStartupWindowFailed[] = "载入启动窗口失败";
// The list is built on first use, so a routine can be added even while other statics are still
// being constructed.
std::vector<void (*)()>& ExitRoutines() {
  static std::vector<void (*)()> routines;
  return routines;
}

std::unique_ptr<base::ScopedOleInitialize>& Ole() {
  static std::unique_ptr<base::ScopedOleInitialize> ole;
  return ole;
}

}  // namespace

void StartUp() {
  static bool started = false;
  if (started) return;
  started = true;
  Ole() = std::make_unique<base::ScopedOleInitialize>();
  Text folder = ProgramDirectory();
  // "D:" alone would name the drive's current folder, not its root.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  if (!folder.empty()) ::SetCurrentDirectoryA(folder.c_str());
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
}

void AddExitRoutine(void (*routine)()) {
  auto& routines = ExitRoutines();
  // Null is refused here because RunExitRoutines calls its entries unchecked. A routine that adds
  // itself again during that walk is still listed, so it can't make the walk endless.
  if (!routine || std::find(routines.begin(), routines.end(), routine) != routines.end()) return;
  routines.push_back(routine);
}

void RunExitRoutines() {
  // A routine that adds another one must not invalidate the walk.
  for (size_t i = 0; i < ExitRoutines().size(); ++i) ExitRoutines()[i]();
  ExitRoutines().clear();
}

void FatalError(const Text& message) { FatalError(message.c_str()); }

void FatalError(const char* message) {
  // Also reached from the allocator, on any thread: nothing here may allocate.
  ::MessageBoxA(nullptr, message, kFatalTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ExitRoutines().clear();
  ::ExitProcess(static_cast<UINT>(-1));
}

void LoadStartupWindow(const WindowDefinition& definition) {
  if (!LoadWindow(definition)) FatalError(kStartupWindowFailed);
}

int RunProgram(int (*programMain)()) {
  StartUp();
  programMain();
  // OLE is released only after the exit routines, so they can still use it. The result of
  // programMain isn't used.
  RunExitRoutines();
  Ole().reset();
  return 0;
}

}  // namespace toolkit
