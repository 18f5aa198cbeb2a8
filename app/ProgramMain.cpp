#include "app/ProgramMain.h"

#include "app/Handlers.h"
#include "resources/MainWindow.h"
#include "toolkit/Form.h"
#include "toolkit/Program.h"

int ProgramMain() {
  toolkit::StartUp();
  toolkit::AddExitRoutine(OnProgramExit);
  toolkit::LoadStartupWindow(MainWindowDefinition());
  toolkit::RunMessageLoop();
  return 0;
}
