// The stacking run overwrites its output without asking, so an output that names the
// source, in whatever spelling, would destroy the source while FFmpeg still reads it.
// This file tells such a pair apart the way the file system does.
#include "compose/SameFile.h"

#include <optional>
#include <string>
#include <vector>

#include "toolkit/Units.h"
#include "winutil/Scoped.h"
#include "winutil/Win32.h"

const char kSameFileTitle[] = "无法生成";
const char kSameFileMessage[] =
    "保存路径指向的就是原素材文件本身。生成时会覆盖这个文件，原素材将会丢失，所以没有开始生成。\r\n"
    "请换一个保存路径或文件名后再试。";

namespace {

bool IsSlash(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const Text& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

Text FullPath(const Text& path) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()),
                                            buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return Text(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

std::optional<FileIdentity> IdentityOf(const Text& path) {
  // No access rights asked and every sharing mode granted, so a file that FFmpeg or
  // another program holds open still answers; the backup flag lets folders open too.
  winutil::UniqueHandle file(::CreateFileA(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring Wide(const Text& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring wide(length, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// As the file system compares names: case folded character by character, no
// linguistic rules.
bool SameNameIgnoringCase(const Text& a, const Text& b) {
  const std::wstring wideA = Wide(a);
  const std::wstring wideB = Wide(b);
  return ::CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

Text PathAsChildSees(const Text& path, const Text& childFolder) {
  Text bare;
  for (char c : path) {
    if (c != '"') bare += c;
  }
  if (bare.empty()) return bare;

  const bool unc = bare.size() >= 2 && IsSlash(bare[0]) && IsSlash(bare[1]);
  if (!unc && !HasDrive(bare) && !childFolder.empty()) {
    if (IsSlash(bare[0])) {
      // Rooted without a drive: the root of the drive the child starts on.
      if (HasDrive(childFolder)) bare = childFolder.substr(0, 2) + bare;
    } else {
      Text folder = childFolder;
      if (!IsSlash(folder.back())) folder += '\\';
      bare = folder + bare;
    }
  }
  return FullPath(bare);
}

bool NameSameFile(const Text& source, const Text& output, const Text& childFolder) {
  const Text sourcePath = PathAsChildSees(source, childFolder);
  const Text outputPath = PathAsChildSees(output, childFolder);
  if (sourcePath.empty() || outputPath.empty()) return false;

  const auto sourceId = IdentityOf(sourcePath);
  const auto outputId = IdentityOf(outputPath);
  if (sourceId && outputId) {
    return sourceId->volume == outputId->volume && sourceId->indexHigh == outputId->indexHigh &&
           sourceId->indexLow == outputId->indexLow;
  }
  return SameNameIgnoringCase(sourcePath, outputPath);
}

void TellSameFile() {
  ::MessageBoxA(toolkit::MainWindowHandle(), kSameFileMessage, kSameFileTitle,
                MB_OK | MB_ICONWARNING);
}
