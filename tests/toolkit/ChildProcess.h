// Starting a program and watching its windows from outside, as a user would see them.
#pragma once

#include <string>
#include <vector>

#include "base/Scoped.h"
#include "base/Win32.h"

namespace testchild {

struct Child {
  base::UniqueHandle process;
  DWORD id = 0;
};

// This test program's own folder, with its trailing backslash.
std::string OwnFolder();

// Starts the program with the command line; an empty `id` when it could not start.
Child Start(const std::string& program, const std::string& arguments);

// The process's top-level window of that class (and title, when given) once it is
// visible; null after the time limit.
HWND WaitForWindow(DWORD process, const char* windowClass, const char* title,
                   unsigned timeoutMs = 60000);

// The exit code once the process has ended; STILL_ACTIVE after the time limit.
DWORD WaitForExit(const Child& child, unsigned timeoutMs = 60000);

// Ends the process if it still runs, so that a failed test leaves nothing behind.
void EndIfRunning(const Child& child);

std::string TextOf(HWND hwnd);
std::string ClassOf(HWND hwnd);
std::vector<HWND> Descendants(HWND parent);
// The window's rectangle in its parent's client area.
RECT PlaceInParent(HWND hwnd);

}  // namespace testchild
