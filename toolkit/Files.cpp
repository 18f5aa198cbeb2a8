/*
 * Checks paths, finds the program's folder, and reads and writes whole files through Win32 calls.
 * Failures come back as an empty result or false, so an empty file and an unreadable one look
 * alike to the caller of ReadWholeFile.
 */
#include "toolkit/Files.h"

#include "base/Scoped.h"

namespace toolkit {

bool PathExists(const Text& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(find);
  return true;
}

Text ProgramDirectory() {
  Text path(MAX_PATH, '\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return Text();
    // A path that does not fit is cut and gives the full buffer size, so only a smaller count is
    // complete; otherwise the buffer doubles and the call is repeated.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  int slash = FindTextReverse(path, "\\");
  // In "D:\app.exe" the backslash is at position 3, so the 2 bytes "D:" remain.
  return slash > 0 ? TextLeft(path, slash - 1) : Text();
}

ByteBuffer ReadWholeFile(const Text& path) {
  base::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7fffffff) return {};
  ByteBuffer bytes(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(bytes.size() - done);
    // A file that ends before its measured size counts as a failure; no partial content is
    // returned.
    if (!::ReadFile(file.Get(), bytes.data() + done, want, &got, nullptr) || got == 0) return {};
    done += got;
  }
  return bytes;
}

bool WriteWholeFile(const Text& path, const ByteBuffer& bytes) {
  base::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(bytes.size() - done);
    if (!::WriteFile(file.Get(), bytes.data() + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  // Closed by hand so that an error reported on closing reaches the caller.
  return ::CloseHandle(file.Release()) != 0;
}

}  // namespace toolkit
