// The life of the program as the toolkit runs it: start-up, the list of exit
// routines, the fatal error, and the process entry that ties them together.
#pragma once

#include "text/Text.h"
#include "toolkit/Definition.h"

namespace toolkit {

// Prepares the process, once: OLE and drag and drop on the calling (GUI) thread, the
// program's folder as the current folder, and the common controls. Later calls do
// nothing. (Exhausted memory is a fatal error wherever it happens: see Allocator.cpp.)
void StartUp();

// Adds a routine to the exit list; one that is already listed is not added again.
void AddExitRoutine(void (*routine)());
// Runs the listed routines in the order they were added, then empties the list.
void RunExitRoutines();

// A box titled "错误" with an error icon and the message, then the end of the
// process with exit code -1; the exit routines do not run.
[[noreturn]] void FatalError(const Text& message);
[[noreturn]] void FatalError(const char* message);

// Loads and shows the program's first window; when it cannot be loaded, that is a
// fatal error.
void LoadStartupWindow(const WindowDefinition& definition);

// The process entry: start-up, then `programMain`, then the exit routines and the
// release of what start-up took. Gives the process's exit code, 0.
int RunProgram(int (*programMain)());

}  // namespace toolkit
