// The exit routine. A job that still runs is stopped first: its FFmpeg would
// otherwise go on writing after the program has gone, and the job would read the
// global texts after their release.
#include "app/Handlers.h"
#include "app/RunningJob.h"
#include "compose/Globals.h"

namespace {

void Release(Text& text) { Text().swap(text); }

}  // namespace

void OnProgramExit() {
  // A job that will not end keeps the texts; they go with the process.
  if (!EndCompositionJob()) return;
  Release(TranscoderPath);
  Release(SourceDuration);
}
