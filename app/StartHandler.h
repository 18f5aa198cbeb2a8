// The start of a composition: the click on the start button and the exit routine
// (both declared in app/Handlers.h) share what this header adds.
#pragma once

// True from the click that starts a job until the job's thread has finished it.
bool IsCompositionJobRunning();
