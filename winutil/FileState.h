// Tells whether a file was written since an earlier look at it, so that a file which
// another process was cut off while writing can be removed without ever touching one
// that it did not write.
//
//   const winutil::FileState before = winutil::FileStateOf(path);
//   ... a child process may write the file, and be ended ...
//   winutil::RemoveIfWrittenSince(path, before);
#pragma once

#include <cstdint>
#include <string>

#include "base/Win32.h"

namespace winutil {

// What Windows keeps of the file or folder at a path, asked with no access rights and
// every sharing mode granted, so that one that another process holds open still
// answers; the backup flag lets folders open too.
struct FileInformation {
  DWORD error = ERROR_SUCCESS;  // why Windows gave no answer; ERROR_SUCCESS when it did
  BY_HANDLE_FILE_INFORMATION info{};
  bool onDisk = false;  // a file or folder of a disk, not a device
};

FileInformation ReadFileInformation(const std::wstring& path);

// What stood at a path at one moment. Only files count: a folder, a device or
// nothing at all is `exists == false`.
struct FileState {
  bool exists = false;
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;
};

FileState FileStateOf(const std::wstring& path);

// Removes the file at `path` when it was created, replaced or changed since `before`;
// leaves everything else as it is. While another process still holds the file open,
// the removal is tried again for a short, bounded while.
void RemoveIfWrittenSince(const std::wstring& path, const FileState& before);

}  // namespace winutil
