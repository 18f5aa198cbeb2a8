// The one composition job that may run at a time, as the GUI thread knows it. Its
// worker thread is the only record: the job runs until that thread has ended.
// Only the GUI thread calls these.
#pragma once

// True from the start of a job until its thread has ended.
bool CompositionJobRunning();

// Starts the job on a worker thread and returns at once. When Windows cannot start
// the thread, no job runs.
void StartCompositionJob();

// Asks a running job to stop and ends its FFmpeg until the job's thread is over,
// handling this thread's messages meanwhile. False when the thread still runs after
// a bounded wait.
bool EndCompositionJob();
