// The program's one window, as data for the toolkit's loader.
#pragma once

#include "toolkit/Definition.h"

const toolkit::WindowDefinition& MainWindowDefinition();
