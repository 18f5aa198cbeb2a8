#include "app/RunningJob.h"

#include "base/Scoped.h"
#include "compose/Job.h"
#include "compose/StackingRun.h"
#include "toolkit/Events.h"
#include "winutil/ChildProcesses.h"
#include "winutil/Threads.h"

namespace {

// Long enough for the job to remove a cut-short output once its FFmpeg is gone.
constexpr DWORD kEndWaitMs = 5000;
constexpr DWORD kEndAgainMs = 50;

// The latest job's thread, kept rather than closed at once so that the exit can
// wait for it.
base::UniqueHandle gJobThread;

}  // namespace

bool CompositionJobRunning() {
  return gJobThread && ::WaitForSingleObject(gJobThread.Get(), 0) == WAIT_TIMEOUT;
}

void StartCompositionJob() { gJobThread = winutil::StartThread(JobThreadRoutine); }

bool EndCompositionJob() {
  if (!CompositionJobRunning()) return true;
  RequestJobStop();
  const HANDLE thread = gJobThread.Get();
  const DWORD start = ::GetTickCount();
  for (;;) {
    // Again and again: an FFmpeg that the job started just before the stop joins the
    // kept processes a moment after its start.
    winutil::EndKeptProcesses();
    const DWORD result =
        ::MsgWaitForMultipleObjects(1, &thread, FALSE, kEndAgainMs, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) {
      gJobThread.Reset();
      return true;
    }
    if (result == WAIT_OBJECT_0 + 1) toolkit::ProcessPendingEvents();
    if (::GetTickCount() - start >= kEndWaitMs) return false;
  }
}
