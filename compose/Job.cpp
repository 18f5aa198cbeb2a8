#include "compose/Job.h"

#include "compose/Compose.h"
#include "compose/Globals.h"
#include "compose/PathRules.h"
#include "compose/Refusal.h"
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
  const Text source = PathFromBox(BoxContent(kSourceBoxName));
  const Text output = PathFromBox(BoxContent(kOutputBoxName));
  // A path that no file may have, or an output that may be the source ("-y" would
  // have FFmpeg write over it while it still reads it), stops the job before FFmpeg
  // starts. FFmpeg resolves relative paths against the folder the runner starts it in.
  if (const Refusal refusal = WhyJobMayNotStart(source, output, ChildWorkingFolder(TranscoderPath));
      refusal != Refusal::None) {
    TellRefusal(refusal);
    return;
  }

  const Text quotedSource = QuoteBlanks(source);
  const Text quotedOutput = QuoteBlanks(output);
  SourceDuration = ProbeDuration(quotedSource);

  const Text commandLine = StackingCommandLine(quotedSource, ShortPathIfBlank(quotedOutput));
  RunStacking(commandLine, output);
}

Text ProbeDuration(const Text& quotedSourcePath) {
  const Text commandLine = ProbeCommandLine(ShortPathIfBlank(quotedSourcePath));
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, nullptr, nullptr, &collectedOutput);
  return DurationFromProbeOutput(collectedOutput);
}
