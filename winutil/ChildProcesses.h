// Keeps the processes that the program hands over from outliving it, and only those.
//
//   winutil::KeepWithProgram(child);   // right after the child has started
//   ...
//   winutil::EndKeptProcesses();       // at shutdown: ends them now
//
// The handed-over processes sit in one Windows job object that ends every process in
// it when its last handle closes. The program holds that handle until it ends,
// however it ends, so a kept child dies with it even when it is killed. The program's
// own process joins no job, so whatever else it starts lives on after it.
#pragma once

#include "base/Win32.h"

namespace winutil {

// Puts `process` into the job. False when Windows refused (the job could not be made,
// or the process sits in a job that may not be nested).
bool KeepWithProgram(HANDLE process);

// Ends every kept process that still runs. The job takes new processes afterwards.
void EndKeptProcesses();

}  // namespace winutil
