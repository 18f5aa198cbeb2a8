#include "compose/StackingRun.h"

#include <atomic>

#include "compose/Globals.h"
#include "compose/Job.h"
#include "compose/SameFile.h"
#include "runner/ConsoleRunner.h"
#include "runner/Piece.h"
#include "winutil/FileState.h"

namespace {

constexpr int kFinishedPosition = 100;

std::atomic<bool> gStopRequested{false};

}  // namespace

void RequestJobStop() { gStopRequested.store(true); }

void RunStacking(const Text& commandLine, const Text& outputArgument) {
  if (gStopRequested.load()) return;
  // Empty when FFmpeg writes no file for the argument: then there is nothing to remove.
  const std::wstring outputFile =
      OutputFileFfmpegWrites(outputArgument, ChildWorkingFolder(TranscoderPath)).value_or(L"");
  const winutil::FileState before = winutil::FileStateOf(outputFile);

  // FFmpeg's last play position falls a few frames short of the duration, and the
  // encoder still prints its statistics after the summary: without this the bar of
  // a finished run would stop short of 100, or fall back to it.
  bool finished = false;
  const CaptureCallback followProgress = [&finished](const Text& status, const Text& playPosition) {
    if (finished) return;
    if (status == runner::kFinishedStatus) {
      finished = true;
      ShowProgress(kFinishedPosition);
      return;
    }
    ProgressCallback(status, playPosition);
  };
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, followProgress, nullptr, &collectedOutput);

  // Ended at the program's exit before FFmpeg wrote its summary: what stands there
  // is no playable video.
  if (gStopRequested.load() && !finished && !outputFile.empty()) {
    winutil::RemoveIfWrittenSince(outputFile, before);
  }
}
