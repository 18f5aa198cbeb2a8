/*
 * Registers the exit routine before the window loads, then handles messages until the loop ends.
 */
#include "app/ProgramMain.h"

#include "app/Handlers.h"
#include "toolkit/Form.h"
#include "toolkit/Program.h"

int ProgramMain() {
  toolkit::StartUp();
  toolkit::AddExitRoutine(OnProgramExit);
  toolkit::LoadStartupWindow(ProgramWindow());
  toolkit::RunMessageLoop();
  return 0;
}
