#include "toolkit/Events.h"

#include "base/Win32.h"

namespace toolkit {

void ProcessPendingEvents() {
  MSG msg;
  for (;;) {
    // Peek without removing first: a waiting quit message must stay in the queue
    // for the message loop that owns the thread.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
    if (msg.message == WM_QUIT) return;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      // Another thread posted it between the two peeks: put it back.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

std::uint32_t TickCount() { return ::GetTickCount(); }

}  // namespace toolkit
