// The toolkit's test program. Started with --child=<mode> it is instead one of the
// small programs that the tests run and watch from outside (see ChildModes.h).
#include <cstring>

#include <gtest/gtest.h>

#include "tests/toolkit/ChildModes.h"
#include "toolkit/Program.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--child=", 8) == 0) return RunChildMode(argv[i] + 8, argc, argv);
  }
  toolkit::StartUp();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
