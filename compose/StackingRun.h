// The last run of a composition job, the one that writes the output, and the stop
// that the program's exit asks of a job that still runs.
#pragma once

#include "text/Text.h"

// Asks the job, from any thread, to start no further stacking run. A stacking run
// that is ended before FFmpeg finished it then has what it wrote removed.
void RequestJobStop();

// Runs the stacking command line, unless a stop was asked. The bar follows the play
// position until FFmpeg reports the output whole; from that piece on it stands at
// 100 for the rest of the run. When a stop ended the run before that, the output is
// removed if this run created or changed it; a file it never wrote stays untouched.
void RunStacking(const Text& commandLine, const Text& outputArgument);
