// The checks that stop a job before FFmpeg starts, and the box that says why.
#pragma once

#include "text/Text.h"

enum class Refusal {
  None,
  SourceHoldsForbiddenCharacter,  // the source path holds a character no file name may hold
  OutputHoldsForbiddenCharacter,
  OutputWritesFurtherFiles,       // FFmpeg would write files beside the output too
  OutputIsSource,                 // the output names the source file
  CannotTellOutputFromSource,     // no safe way to know that it does not
};

// Why a job with these two paths (the boxes' texts without enclosing quotes) must not
// start, or Refusal::None. `childFolder` is the folder FFmpeg works in.
Refusal WhyJobMayNotStart(const Text& source, const Text& output, const Text& childFolder);

// The box that tells the user, owned by the main window. Returns when it is closed.
void TellRefusal(Refusal refusal);

// The box's title and its message for each refusal but None.
extern const char kRefusalTitle[];
const char* RefusalMessage(Refusal refusal);
