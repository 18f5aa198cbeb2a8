#include "compose/Globals.h"

Text TranscoderPath;
Text SourceDuration;
