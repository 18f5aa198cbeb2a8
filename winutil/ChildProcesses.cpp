#include "winutil/ChildProcesses.h"

#include "base/Scoped.h"

namespace winutil {
namespace {

constexpr UINT kEndedExitCode = 1;

base::UniqueHandle MakeKillOnCloseJob() {
  base::UniqueHandle job(::CreateJobObjectA(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
    job.Reset();
  }
  return job;
}

// Made on first use and never closed by the program: the system closes it when the
// process ends, and that ends whatever is still in it.
HANDLE Job() {
  static const HANDLE job = MakeKillOnCloseJob().Release();
  return job;
}

}  // namespace

bool KeepWithProgram(HANDLE process) {
  const HANDLE job = Job();
  return job && ::AssignProcessToJobObject(job, process);
}

void EndKeptProcesses() {
  if (const HANDLE job = Job()) ::TerminateJobObject(job, kEndedExitCode);
}

}  // namespace winutil
