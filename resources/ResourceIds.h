// Names of the executable's resources, shared by the resource script and the code.
// Kept free of C++ so that windres can include it too.
#pragma once

// The program icon: one 128 x 128, 32-bit image; also the window's large and small icon.
#define MIRABELT_ICON_NAME "DEFAULT_ICON"
// The animated picture shown by the three picture boxes, stored as RCDATA.
#define MIRABELT_ANIMATION_NAME "ANIMATION_GIF"
