#include "winutil/ChildProcesses.h"

#include <vector>

#include "winutil/Scoped.h"
#include <tlhelp32.h>

namespace winutil {
namespace {

// Never closed by the program: the system closes it once the process has ended,
// and that ends the children. Closed earlier, on the way out, it would end this
// process too, before its exit code is set (and Wine's server does not survive
// that).
HANDLE gJob = nullptr;
// When the process set out to keep its children: without a job, only children
// started since count as the program's own (Wine starts its desktop process as a
// child of the first program that opens a window).
ULONGLONG gKeptSince = 0;

ULONGLONG AsNumber(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG Now() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return AsNumber(now);
}

bool StartedSinceKept(HANDLE process) {
  FILETIME created, exited, kernel, user;
  return ::GetProcessTimes(process, &created, &exited, &kernel, &user) &&
         AsNumber(created) >= gKeptSince;
}

UniqueHandle CreateKillOnCloseJob() {
  UniqueHandle job(::CreateJobObjectA(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
    job.Reset();
  }
  return job;
}

std::vector<DWORD> JobProcessIds(HANDLE job) {
  std::vector<DWORD> ids;
  std::vector<ULONG_PTR> buffer(64);
  for (;;) {
    const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    if (::QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, bytes, nullptr)) {
      for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
        ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
      }
      return ids;
    }
    if (::GetLastError() != ERROR_MORE_DATA || buffer.size() > 65536) return ids;
    buffer.resize(buffer.size() * 4);
  }
}

std::vector<DWORD> DirectChildIds() {
  std::vector<DWORD> ids;
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  const DWORD self = ::GetCurrentProcessId();
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more;
       more = ::Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ParentProcessID == self && entry.th32ProcessID != self) {
      ids.push_back(entry.th32ProcessID);
    }
  }
  return ids;
}

}  // namespace

bool KeepChildrenWithProcess() {
  static const bool joined = [] {
    gKeptSince = Now();
    UniqueHandle job = CreateKillOnCloseJob();
    if (!job || !::AssignProcessToJobObject(job.Get(), ::GetCurrentProcess())) return false;
    gJob = job.Release();
    return true;
  }();
  return joined;
}

int EndChildProcesses() {
  if (gKeptSince == 0) return 0;
  HANDLE job = gJob;
  const DWORD self = ::GetCurrentProcessId();
  int ended = 0;
  for (DWORD id : job ? JobProcessIds(job) : DirectChildIds()) {
    if (id == self) continue;
    UniqueHandle process(
        ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id));
    if (!process) continue;
    // The id may have gone to an unrelated process since it was listed.
    BOOL inJob = FALSE;
    if (job && (!::IsProcessInJob(process.Get(), job, &inJob) || !inJob)) continue;
    if (!job && !StartedSinceKept(process.Get())) continue;
    if (::TerminateProcess(process.Get(), 1)) ++ended;
  }
  return ended;
}

}  // namespace winutil
