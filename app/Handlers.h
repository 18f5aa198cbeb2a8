// The main window's event handlers, bound to their events by the window definition.
#pragma once

#include "text/Text.h"
#include "toolkit/Definition.h"

void OnMainWindowCreated();
void OnSelectSourceClicked();
void OnChooseOutputClicked();
void OnFilesDropped(const Text& droppedText);
void OnStartClicked();

// The exit routine: ends a job that still runs, then releases the global texts.
void OnProgramExit();

// The main window with the handlers above bound to its events, for the life of the
// process.
const toolkit::WindowDefinition& ProgramWindow();
