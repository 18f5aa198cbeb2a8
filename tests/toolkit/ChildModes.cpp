#include "tests/toolkit/ChildModes.h"

int RunChildMode(const char* /*mode*/, int /*argc*/, char** /*argv*/) { return 2; }
