/*
 * Launches another process and observes it from outside through its process handle and its
 * windows. Start yields a Child whose id narrows the search in WaitForWindow and whose handle
 * serves WaitForExit and EndIfRunning. The window searches pass a pointer to a local through the
 * callback's LPARAM, which holds because the enumeration finishes before the call returns. The
 * remaining helpers read text, class, children and position from a window handle.
 */
#include "tests/toolkit/ChildProcess.h"

namespace testchild {
namespace {

struct WindowSearch {
  DWORD process;
  const char* windowClass;
  const char* title;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  // TRUE means "go on to the next window", so a mismatch returns TRUE and the first full match
  // stops the search.
  if (process != search->process || !::IsWindowVisible(hwnd)) return TRUE;
  if (ClassOf(hwnd) != search->windowClass) return TRUE;
  if (search->title && TextOf(hwnd) != search->title) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

}  // namespace

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the result is empty.
  return folder.substr(0, folder.rfind('\\') + 1);
}

Child Start(const std::string& program, const std::string& arguments) {
  // The quotes keep a program path with blanks together as the child's argv[0].
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  Child child;
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return child;
  }
  ::CloseHandle(info.hThread);
  child.process.Reset(info.hProcess);
  child.id = info.dwProcessId;
  return child;
}

HWND WaitForWindow(DWORD process, const char* windowClass, const char* title, unsigned timeoutMs) {
  // The limit counts sleeps, not measured time: 60000 allows 1200 searches, and 0 allows none.
  for (unsigned waited = 0; waited < timeoutMs; waited += 50) {
    WindowSearch search{process, windowClass, title, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    ::Sleep(50);
  }
  return nullptr;
}

DWORD WaitForExit(const Child& child, unsigned timeoutMs) {
  if (!child.process) return STILL_ACTIVE;
  ::WaitForSingleObject(child.process.Get(), timeoutMs);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(child.process.Get(), &code);
  return code;
}

void EndIfRunning(const Child& child) {
  if (child.process && ::WaitForSingleObject(child.process.Get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(child.process.Get(), 99);
    ::WaitForSingleObject(child.process.Get(), 5000);
  }
}

std::string TextOf(HWND hwnd) {
  int length = ::GetWindowTextLengthA(hwnd);
  // One more byte for the closing zero; the resize below then cuts the text to what was really
  // copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = ::GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[128] = {};
  ::GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> all;
  ::EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

RECT PlaceInParent(HWND hwnd) {
  // MapWindowPoints takes the rectangle as two points, its corners, and converts them from screen
  // coordinates.
  RECT rect;
  ::GetWindowRect(hwnd, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace testchild
