// Keeps the processes that the program starts from outliving it.
//
//   winutil::KeepChildrenWithProcess();   // before the first child is started
//   ...
//   winutil::EndChildProcesses();         // at shutdown: ends the children now
//
// The program puts itself into a Windows job object that ends every process in it
// when its last handle closes, which happens when the program ends, however it
// ends. Children inherit the job.
#pragma once

namespace winutil {

// Joins the job, once per process. True when the process is in it.
bool KeepChildrenWithProcess();

// Terminates every other process of the job, or, when the process could not join
// one, its direct children started since the first KeepChildrenWithProcess. Does
// nothing before that call. Returns how many it terminated.
int EndChildProcesses();

}  // namespace winutil
