// The main window's event handlers, bound to their events by the window definition.
#pragma once

#include "text/Text.h"

void OnMainWindowCreated();
void OnSelectSourceClicked();
void OnChooseOutputClicked();
void OnFilesDropped(const Text& droppedText);
void OnStartClicked();

// The exit routine: releases the global texts once no job can use them any more.
void OnProgramExit();
