// The start button makes sure FFmpeg stands at C:\video.dll, copying it from
// beside the program when needed, and hands the composition to a worker thread.
// Only one job runs at a time: the job and its progress bar share SourceDuration
// and the bar's position without a lock. At exit the running job's FFmpeg is ended
// and its thread waited for, so that the global texts are released after their
// last use.
#include <atomic>
#include <cstdint>

#include "app/Handlers.h"
#include "app/Settings.h"
#include "app/StartHandler.h"
#include "compose/Globals.h"
#include "compose/Job.h"
#include "resources/UnitNames.h"
#include "toolkit/Events.h"
#include "toolkit/Files.h"
#include "toolkit/Units.h"
#include "winutil/ChildProcesses.h"
#include "winutil/FileSystem.h"
#include "winutil/Scoped.h"
#include "winutil/Threads.h"
#include "winutil/TimedMessage.h"

namespace {

constexpr char kTranscoderPlace[] = "C:\\video.dll";
constexpr char kTranscoderBesideProgram[] = "\\video.dll";

constexpr int kProgressMaximum = 100;

constexpr char kMissingFilesTitle[] = "文件不完整";
constexpr char kMissingFilesTextBefore[] = "文件不完整，可前往 ";
constexpr char kMissingFilesTextAfter[] = " 下载";
constexpr std::uint32_t kMissingFilesStyle = 0;
constexpr std::int32_t kMissingFilesTimeoutMs = 10000;

// How long the exit routine gives a running job to end once its FFmpeg is gone.
constexpr DWORD kJobEndWaitMs = 5000;
constexpr DWORD kChildCheckIntervalMs = 50;

std::atomic<bool> gJobRunning{false};
// The latest job's thread, kept rather than closed at once so that the exit
// routine can wait for it. Only the GUI thread touches it.
winutil::UniqueHandle gJobThread;

DWORD WINAPI RunJobThenClearRunning(LPVOID parameter) {
  JobThreadRoutine(parameter);
  gJobRunning.store(false);
  return 0;
}

void ResetProgressBar() {
  if (auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(kProgressBarName)) {
    bar->SetPosition(0);
    bar->SetMaximum(kProgressMaximum);
  }
}

// True when FFmpeg now stands at C:\video.dll.
bool EnsureTranscoderInPlace() {
  if (winutil::FileExists(kTranscoderPlace)) return true;
  const Text besideProgram = JoinTexts({toolkit::ProgramDirectory(), kTranscoderBesideProgram});
  if (!toolkit::PathExists(besideProgram)) return false;
  // An empty read means an empty or unreadable file, or a folder: copied, it would
  // stand at C:\video.dll for this start and every later one.
  const ByteBuffer executable = toolkit::ReadWholeFile(besideProgram);
  if (executable.empty()) return false;
  // A copy cut short would be taken for FFmpeg just the same; the job starts
  // anyway and finds no executable.
  if (!toolkit::WriteWholeFile(kTranscoderPlace, executable)) ::DeleteFileA(kTranscoderPlace);
  return true;
}

void ShowMissingFilesMessage() {
  const Text message = JoinTexts({kMissingFilesTextBefore, DownloadSiteAddress, kMissingFilesTextAfter});
  winutil::ShowTimedMessage(message, kMissingFilesStyle, Text(kMissingFilesTitle),
                            toolkit::MainWindowHandle(), kMissingFilesTimeoutMs);
}

void StartCompositionJob() {
  // Before the first FFmpeg starts, so that every one of them inherits the job.
  winutil::KeepChildrenWithProcess();
  gJobRunning.store(true);
  winutil::UniqueHandle thread = winutil::StartThread(RunJobThenClearRunning);
  if (!thread) {
    gJobRunning.store(false);
    return;
  }
  gJobThread = std::move(thread);
}

// Ends the running job's FFmpeg until the job's thread is over, handling what the
// thread sends to this one meanwhile. The job goes on to its next run when one
// FFmpeg ends, so each new one is ended too. False when the thread still runs
// after the wait.
bool EndRunningJob() {
  if (!gJobThread) return true;
  const HANDLE thread = gJobThread.Get();
  const DWORD start = ::GetTickCount();
  for (;;) {
    winutil::EndChildProcesses();
    const DWORD result = ::MsgWaitForMultipleObjects(1, &thread, FALSE, kChildCheckIntervalMs,
                                                     QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    if (result == WAIT_OBJECT_0 + 1) toolkit::ProcessPendingEvents();
    if (::GetTickCount() - start >= kJobEndWaitMs) return false;
  }
}

void Release(Text& text) { Text().swap(text); }

}  // namespace

bool IsCompositionJobRunning() { return gJobRunning.load(); }

void OnStartClicked() {
  // A second job would share SourceDuration and the bar with the running one.
  if (gJobRunning.load()) return;
  ResetProgressBar();
  if (!EnsureTranscoderInPlace()) {
    ShowMissingFilesMessage();
    return;
  }
  StartCompositionJob();
}

void OnProgramExit() {
  // A job that will not end keeps the texts; they go with the process.
  if (!EndRunningJob()) return;
  gJobThread.Reset();
  Release(TranscoderPath);
  Release(SourceDuration);
}
