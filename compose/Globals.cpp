#include "compose/Globals.h"

// Never destroyed, so that no destructor at exit pulls them from under a running job.
Text& TranscoderPath = *new Text;
Text& SourceDuration = *new Text;
