#include "compose/Job.h"

#include "compose/Compose.h"
#include "compose/Globals.h"
#include "compose/SameFile.h"
#include "compose/StackingRun.h"
#include "resources/UnitNames.h"
#include "runner/ConsoleRunner.h"
#include "toolkit/Units.h"

namespace {

Text BoxContent(const char* name) {
  const auto* box = toolkit::FindUnitAs<toolkit::EditBox>(name);
  return box ? box->Content() : Text();
}

}  // namespace

DWORD WINAPI JobThreadRoutine(LPVOID /*parameter*/) {
  RunCompositionJob();
  return 0;
}

void RunCompositionJob() {
  const Text source = BoxContent(kSourceBoxName);
  const Text output = BoxContent(kOutputBoxName);
  // "-y" would have FFmpeg write over the source while it still reads it. FFmpeg
  // resolves relative paths against the folder the runner starts it in.
  if (NameSameFile(source, output, ChildWorkingFolder(TranscoderPath))) {
    TellSameFile();
    return;
  }

  const Text quotedSource = QuoteBlanks(source);
  const Text quotedOutput = QuoteBlanks(output);
  SourceDuration = ProbeDuration(quotedSource);

  const Text commandLine = StackingCommandLine(quotedSource, ShortPathIfBlank(quotedOutput));
  RunStacking(commandLine, StackingOutputFile(output));
}

Text ProbeDuration(const Text& quotedSourcePath) {
  const Text commandLine = ProbeCommandLine(ShortPathIfBlank(quotedSourcePath));
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, nullptr, nullptr, &collectedOutput);
  return DurationFromProbeOutput(collectedOutput);
}
