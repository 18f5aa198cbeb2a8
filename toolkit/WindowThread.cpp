#include "toolkit/WindowThread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace toolkit {
namespace {

// Long enough for a GUI thread busy copying a large file; short enough that a
// worker is never held up for good by a window thread that stopped answering.
constexpr UINT kCallTimeoutMs = 5000;

std::atomic<int> gCallsAlive{0};

// Shared by the caller and the window thread while both may touch it: after a
// time-out the window thread may still be running the work, or pick the call up
// a moment later, and must then find it abandoned.
struct HandedOverCall {
  enum class State { Pending, Done, Abandoned };
  HandedOverCall() { ++gCallsAlive; }
  ~HandedOverCall() { --gCallsAlive; }
  HandedOverCall(const HandedOverCall&) = delete;
  HandedOverCall& operator=(const HandedOverCall&) = delete;

  std::function<void()> work;
  std::mutex mutex;
  State state = State::Pending;
};

// The calls waiting for a window thread, by number. The message carries the number,
// not the record, and the caller takes its record out again whatever became of the
// message: one that comes too late, or never, because the window went first, then
// finds nothing to run and nothing to free.
std::mutex gWaitingLock;
std::map<std::uintptr_t, std::shared_ptr<HandedOverCall>> gWaiting;
std::uintptr_t gLastNumber = 0;

std::shared_ptr<HandedOverCall> WaitingCall(std::uintptr_t number) {
  std::lock_guard<std::mutex> lock(gWaitingLock);
  auto found = gWaiting.find(number);
  return found == gWaiting.end() ? nullptr : found->second;
}

}  // namespace

UINT WindowThreadCallMessage() {
  static const UINT message = ::RegisterWindowMessageA("MirabeltToolkitRunOnWindowThread");
  return message;
}

void RunHandedOverCall(LPARAM lParam) {
  std::shared_ptr<HandedOverCall> call = WaitingCall(static_cast<std::uintptr_t>(lParam));
  if (!call) return;
  std::lock_guard<std::mutex> lock(call->mutex);
  if (call->state != HandedOverCall::State::Pending) return;
  call->work();
  call->state = HandedOverCall::State::Done;
}

void RunOnWindowThread(HWND hwnd, std::function<void()> work) {
  if (!hwnd || !::IsWindow(hwnd)) return;
  if (::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId()) {
    work();
    return;
  }
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  if (!root) return;
  auto call = std::make_shared<HandedOverCall>();
  call->work = std::move(work);
  std::uintptr_t number = 0;
  {
    std::lock_guard<std::mutex> lock(gWaitingLock);
    number = ++gLastNumber;
    gWaiting.emplace(number, call);
  }
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(root, WindowThreadCallMessage(), 0, static_cast<LPARAM>(number),
                        SMTO_BLOCK | SMTO_ABORTIFHUNG, kCallTimeoutMs, &result);
  {
    std::lock_guard<std::mutex> lock(gWaitingLock);
    gWaiting.erase(number);
  }
  // Waits for work that the window thread runs at this very moment.
  std::lock_guard<std::mutex> lock(call->mutex);
  if (call->state == HandedOverCall::State::Pending) call->state = HandedOverCall::State::Abandoned;
}

int HandedOverCallsAlive() { return gCallsAlive; }

}  // namespace toolkit
