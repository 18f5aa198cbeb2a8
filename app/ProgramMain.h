// The program's entry routine, called by the toolkit's process entry.
#pragma once

// Start-up, the exit routine, the main window and the message loop. Always 0.
int ProgramMain();
