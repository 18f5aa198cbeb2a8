#include "tests/toolkit/ChildModes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/Definition.h"
#include "toolkit/Form.h"
#include "toolkit/Program.h"

namespace {

using toolkit::UnitKind;

// Where the exit routines leave their trace, for the parent to read.
std::string gMarker;

void Append(const char* what) {
  if (FILE* file = std::fopen(gMarker.c_str(), "ab")) {
    std::fputs(what, file);
    std::fclose(file);
  }
}
void ExitRoutineA() { Append("A"); }
void ExitRoutineB() { Append("B"); }

const toolkit::WindowDefinition& ChildWindow() {
  static const toolkit::WindowDefinition definition{
      "子窗口", "子窗口测试", 50, 50, 300, 120, true, true, false, false, true, nullptr,
      {
          // name    kind               left top width height parent shown tab   caption
          {"编辑框1", UnitKind::EditBox, 8,   8,  200, 24,    "",    true, true, ""},
          {"按钮1",   UnitKind::Button,  8,   40, 80,  24,    "",    true, true, "按钮"},
      },
      {}};
  return definition;
}

// A unit whose parent is missing: the window cannot be loaded.
const toolkit::WindowDefinition& BrokenWindow() {
  static const toolkit::WindowDefinition definition{
      "坏窗口", "坏窗口测试", 50, 50, 300, 120, true, true, false, false, true, nullptr,
      {
          {"编辑框1", UnitKind::EditBox, 8, 8, 200, 24, "", true, true, ""},
          {"图片框1", UnitKind::PictureBox, 3, 9, 133, 70, "分组框9", true, false, ""},
      },
      {}};
  return definition;
}

int LoopMain() {
  toolkit::StartUp();
  toolkit::AddExitRoutine(ExitRoutineA);
  toolkit::AddExitRoutine(ExitRoutineB);
  toolkit::AddExitRoutine(ExitRoutineA);
  toolkit::LoadStartupWindow(ChildWindow());
  toolkit::RunMessageLoop();
  return 0;
}

int FatalMain() {
  toolkit::StartUp();
  toolkit::AddExitRoutine(ExitRoutineA);
  toolkit::LoadStartupWindow(BrokenWindow());
  toolkit::RunMessageLoop();
  return 0;
}

// Kept, so that the allocations can be neither freed nor left out by the compiler.
std::vector<char*> gHeld;

int OutOfMemoryMain() {
  toolkit::StartUp();
  toolkit::AddExitRoutine(ExitRoutineA);
  constexpr size_t kChunk = 64 << 20;
  for (;;) gHeld.push_back(new char[kChunk]);
}

}  // namespace

int RunChildMode(const char* mode, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--marker=", 9) == 0) gMarker = argv[i] + 9;
  }
  if (std::strcmp(mode, "loop") == 0) return toolkit::RunProgram(LoopMain);
  if (std::strcmp(mode, "fatal") == 0) return toolkit::RunProgram(FatalMain);
  if (std::strcmp(mode, "memory") == 0) return toolkit::RunProgram(OutOfMemoryMain);
  return 2;
}
