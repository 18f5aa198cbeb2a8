// The program's one window, as data for the toolkit's loader.
#pragma once

#include "text/Text.h"
#include "toolkit/Definition.h"

// What the window's five events run. The window is data; the program, which stands
// above it, says what its events do.
struct MainWindowHandlers {
  void (*created)();
  void (*selectSourceClicked)();
  void (*chooseOutputClicked)();
  void (*startClicked)();
  void (*filesDropped)(const Text& droppedText);
};

// The window with its events bound to `handlers`. The loader keeps a reference to
// the definition, so it has to outlive the window.
toolkit::WindowDefinition MainWindowDefinition(const MainWindowHandlers& handlers);
