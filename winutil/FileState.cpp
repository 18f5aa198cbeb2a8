/*
 * Takes a snapshot of a file's identity, size and last write time, and later deletes the file if a
 * second snapshot differs. Both snapshots come from one handle-based query, so their fields
 * compare directly. The first must be taken before the writer starts, or its changes go unnoticed.
 */
#include "winutil/FileState.h"

#include "base/Scoped.h"

namespace winutil {
namespace {

// An ended process's handles close a moment after it has gone; a handle that
// stays open longer belongs to someone else, who is left the file.
constexpr DWORD kSharingRetryMs = 2000;
constexpr DWORD kRetryPauseMs = 20;

// Widening comes before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and
// low 2 give 0x100000002.
std::uint64_t Join(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Volume and index expose a replacement even when size and time match. A file now gone counts as
// unwritten, leaving nothing to delete.
bool WrittenBetween(const FileState& before, const FileState& after) {
  if (!after.exists) return false;
  if (!before.exists) return true;
  return before.volume != after.volume || before.index != after.index ||
         before.size != after.size || before.lastWrite != after.lastWrite;
}

}  // namespace

FileInformation ReadFileInformation(const std::wstring& path) {
  FileInformation found;
  base::UniqueHandle file(::CreateFileW(path.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (!file) {
    found.error = ::GetLastError();
    return found;
  }
  if (!::GetFileInformationByHandle(file.Get(), &found.info)) {
    found.error = ::GetLastError();
    return found;
  }
  found.onDisk = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
  return found;
}

FileState FileStateOf(const std::wstring& path) {
  FileState state;
  const FileInformation found = ReadFileInformation(path);
  if (found.error != ERROR_SUCCESS || !found.onDisk) return state;
  const BY_HANDLE_FILE_INFORMATION& info = found.info;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return state;
  state.exists = true;
  state.volume = info.dwVolumeSerialNumber;
  state.index = Join(info.nFileIndexHigh, info.nFileIndexLow);
  state.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  state.lastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return state;
}

void RemoveIfWrittenSince(const std::wstring& path, const FileState& before) {
  if (!WrittenBetween(before, FileStateOf(path))) return;
  const DWORD start = ::GetTickCount();
  // Only a sharing violation is retried; other errors end the loop at once. Unsigned subtraction
  // survives a tick wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  while (!::DeleteFileW(path.c_str()) && ::GetLastError() == ERROR_SHARING_VIOLATION &&
         ::GetTickCount() - start < kSharingRetryMs) {
    ::Sleep(kRetryPauseMs);
  }
}

}  // namespace winutil
