// The process entry of mirabelt.exe. The program takes no command-line arguments.
#include "app/ProgramMain.h"
#include "base/Win32.h"
#include "toolkit/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return toolkit::RunProgram(ProgramMain); }
