// The test program of the composition job. With --bench-job <source> <output> it runs
// one job instead of the tests and prints its wall time (scripts/bench-job.sh). Started
// by a job in place of FFmpeg, it records its arguments (JobTestSupport.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "JobTestSupport.h"
#include "compose/Globals.h"

namespace {

int BenchJob(const char* source, const char* output) {
  TranscoderPath = jobtest::WindowsFfmpeg();
  if (!jobtest::SetBoxes(source, output)) return 1;
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  const auto run = jobtest::RunJobPumping(600000);
  ::QueryPerformanceCounter(&end);
  if (!run.ended) return 1;
  std::printf("job_seconds: %.3f\n",
              static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (::GetEnvironmentVariableA(jobtest::kArgumentsFileVariable, nullptr, 0) > 0) {
    return jobtest::RecordArguments();
  }
  if (argc == 4 && std::strcmp(argv[1], "--bench-job") == 0) return BenchJob(argv[2], argv[3]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
