// The main window's event handlers, bound to their events by the window definition.
#pragma once

#include "text/Text.h"

void OnMainWindowCreated();
void OnSelectSourceClicked();
void OnChooseOutputClicked();
void OnFilesDropped(const Text& droppedText);
void OnStartClicked();

// The exit routine: ends a job that still runs, then releases the global texts.
void OnProgramExit();
