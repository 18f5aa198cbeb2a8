/*
 * Keeps the calling thread's messages flowing while a test waits, and clears up after a window so
 * that the next test finds no quit message queued.
 */
#include "tests/toolkit/TestWindow.h"

namespace testwindow {

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A quit message is dropped, so a closing window cannot cut the wait short.
      if (msg.message == WM_QUIT) continue;
      if (toolkit::HandleDialogKey(msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpWaiting() {
  const UINT marker = ::RegisterWindowMessageA("MirabeltTestPumpMarker");
  ::PostThreadMessageA(::GetCurrentThreadId(), marker, 0, 0);
  // Sent messages are handled within GetMessage, before it gives a posted one.
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != marker) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void Close(toolkit::Form* form) {
  if (form && form->Handle()) ::DestroyWindow(form->Handle());
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace testwindow
