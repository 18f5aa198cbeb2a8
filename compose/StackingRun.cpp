#include "compose/StackingRun.h"

#include <atomic>

#include "compose/Globals.h"
#include "compose/Job.h"
#include "compose/SameFile.h"
#include "resources/UnitNames.h"
#include "runner/ConsoleRunner.h"
#include "runner/Piece.h"
#include "toolkit/Units.h"
#include "winutil/FileState.h"
#include "winutil/Win32.h"

namespace {

constexpr int kFinishedPosition = 100;

std::atomic<bool> gStopRequested{false};

void ShowFinished() {
  if (auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(kProgressBarName)) {
    bar->SetPosition(kFinishedPosition);
  }
}

std::wstring Wide(const Text& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring wide(length, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

void RequestJobStop() { gStopRequested.store(true); }

std::wstring StackingOutputFile(const Text& outputBoxText) {
  return Wide(PathAsChildSees(outputBoxText, ChildWorkingFolder(TranscoderPath)));
}

void RunStacking(const Text& commandLine, const std::wstring& outputFile) {
  if (gStopRequested.load()) return;
  const winutil::FileState before = winutil::FileStateOf(outputFile);

  // FFmpeg's last play position falls a few frames short of the duration, and the
  // encoder still prints its statistics after the summary: without this the bar of
  // a finished run would stop short of 100, or fall back to it.
  bool finished = false;
  const CaptureCallback followProgress = [&finished](const Text& status, const Text& playPosition) {
    if (finished) return;
    if (status == runner::kFinishedStatus) {
      finished = true;
      ShowFinished();
      return;
    }
    ProgressCallback(status, playPosition);
  };
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, followProgress, nullptr, &collectedOutput);

  // Ended at the program's exit before FFmpeg wrote its summary: what stands there
  // is no playable video.
  if (gStopRequested.load() && !finished) winutil::RemoveIfWrittenSince(outputFile, before);
}
