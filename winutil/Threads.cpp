#include "winutil/Threads.h"

namespace winutil {

base::UniqueHandle StartThread(LPTHREAD_START_ROUTINE routine,
                               std::optional<std::intptr_t> parameter, DWORD* threadId) {
  // Some Windows versions fail CreateThread when no id variable is given.
  DWORD unread = 0;
  DWORD* idPlace = threadId ? threadId : &unread;
  void* argument = reinterpret_cast<void*>(parameter.value_or(0));
  return base::UniqueHandle(::CreateThread(nullptr, 0, routine, argument, 0, idPlace));
}

}  // namespace winutil
