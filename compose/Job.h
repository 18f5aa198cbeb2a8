// The composition job: reads both paths from the main window, probes the source's
// duration and runs the stacking command line, moving the progress bar as FFmpeg
// reports its play position. Everything here runs on the job's worker thread.
#pragma once

#include "base/Win32.h"
#include "text/Text.h"

// The start routine of the worker thread; ignores its parameter and runs one job.
DWORD WINAPI JobThreadRoutine(LPVOID parameter);

// One whole job, from reading the boxes to the end of the stacking run.
void RunCompositionJob();

// Asks FFmpeg to describe the source and gives back its duration (HH:MM:SS), or the
// empty text when FFmpeg printed none.
Text ProbeDuration(const Text& quotedSourcePath);

// The short (8.3) form of a path that holds a blank, when Windows has one; else a copy.
Text ShortPathIfBlank(const Text& path);

// The runner's callback for the stacking run.
void ProgressCallback(const Text& status, const Text& playPosition);

// Sets the progress bar from the play position against SourceDuration.
void UpdateProgress(const Text& playPosition);

// Moves the progress bar to `position`; once the window has closed, nothing.
void ShowProgress(int position);
