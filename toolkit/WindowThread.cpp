#include "toolkit/WindowThread.h"

#include <memory>
#include <mutex>

namespace toolkit {
namespace {

// Long enough for a GUI thread busy copying a large file; short enough that a
// worker is never held up for good by a window thread that stopped answering.
constexpr UINT kCallTimeoutMs = 5000;

// Shared by the caller and the window thread: when the call times out, the window
// thread may still pick the message up later, and must then find the call abandoned
// instead of writing into a caller that has left.
struct HandedOverCall {
  enum class State { Pending, Done, Abandoned };
  std::function<void()> work;
  std::mutex mutex;
  State state = State::Pending;
};

}  // namespace

UINT WindowThreadCallMessage() {
  static const UINT message = ::RegisterWindowMessageA("MirabeltToolkitRunOnWindowThread");
  return message;
}

void RunHandedOverCall(LPARAM lParam) {
  std::unique_ptr<std::shared_ptr<HandedOverCall>> holder(
      reinterpret_cast<std::shared_ptr<HandedOverCall>*>(lParam));
  HandedOverCall& call = **holder;
  std::lock_guard<std::mutex> lock(call.mutex);
  if (call.state != HandedOverCall::State::Pending) return;
  call.work();
  call.state = HandedOverCall::State::Done;
}

bool RunOnWindowThread(HWND hwnd, std::function<void()> work) {
  if (!hwnd || !::IsWindow(hwnd)) return false;
  if (::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId()) {
    work();
    return true;
  }
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  if (!root) return false;
  auto call = std::make_shared<HandedOverCall>();
  call->work = std::move(work);
  auto* holder = new std::shared_ptr<HandedOverCall>(call);
  DWORD_PTR result = 0;
  LRESULT sent = ::SendMessageTimeoutA(root, WindowThreadCallMessage(), 0,
                                       reinterpret_cast<LPARAM>(holder),
                                       SMTO_BLOCK | SMTO_ABORTIFHUNG, kCallTimeoutMs, &result);
  std::lock_guard<std::mutex> lock(call->mutex);
  if (call->state == HandedOverCall::State::Done) return true;
  call->state = HandedOverCall::State::Abandoned;
  // Refused at once (the window is gone): the message never reached the window, so
  // the holder is still ours. After a time-out it is left to the window thread.
  if (!sent && ::GetLastError() != ERROR_TIMEOUT && !::IsWindow(root)) delete holder;
  return false;
}

}  // namespace toolkit
