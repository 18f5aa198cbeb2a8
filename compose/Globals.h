// The two texts that the composition job shares with the rest of the program.
//
// Both live on for the whole life of the process, past the static destructors: a job
// that is still running when the program ends may read them until the process is gone.
#pragma once

#include "text/Text.h"

// The FFmpeg executable that every run uses; set when the main window is created.
extern Text& TranscoderPath;

// The latest probed length of the source as HH:MM:SS, or empty when none was found.
// Written by the job before its stacking run and read by every progress update.
extern Text& SourceDuration;
