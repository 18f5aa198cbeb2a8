/*
 * Gives a test a real top-level window: construction registers the class if needed, creates the
 * window and pumps this thread's messages, and destruction destroys it and pumps again.
 */
#include "tests/winutil/TestWindows.h"

namespace testing_windows {

namespace {
void RegisterOnce(const char* className) {
  WNDCLASSA existing;
  // A second registration of the same name would fail, so a class this module already has is kept.
  if (::GetClassInfoA(::GetModuleHandleA(nullptr), className, &existing)) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  // The plus one keeps colour index 0 distinct from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  ::RegisterClassA(&wc);
}
}  // namespace

TestWindow::TestWindow(const std::string& title, bool visible, const char* className) {
  RegisterOnce(className);
  hwnd_ = ::CreateWindowExA(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                            nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  if (visible) ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  PumpMessages();
}

TestWindow::~TestWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
  PumpMessages();
}

void PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace testing_windows
