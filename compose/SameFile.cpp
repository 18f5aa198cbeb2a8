// The stacking run overwrites its output without asking, so an output that names the
// source, in whatever spelling, would destroy the source while FFmpeg still reads it.
// This file finds the files FFmpeg will open the way FFmpeg and Windows do, and tells
// them apart the way the file system does.
#include "compose/SameFile.h"

#include <vector>

#include "base/Win32.h"
#include "compose/PathRules.h"
#include "winutil/FileState.h"

namespace {

constexpr wchar_t kExtendedPrefix[] = L"\\\\?\\";
constexpr wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':' && IsDriveLetter(path[0]);
}

bool SameDrive(wchar_t a, wchar_t b) { return (a | 0x20) == (b | 0x20); }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// CreateProcessA hands the child its command line converted with the ANSI code page,
// and FFmpeg opens its files by the wide names it got.
std::wstring Wide(const Text& text) {
  if (text.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                                            buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// The current folder of another drive, as a new process finds it: the "=X:" variable
// of the environment it inherits, else the drive's root.
std::wstring CurrentFolderOfDrive(wchar_t drive) {
  const wchar_t name[] = {L'=', drive, L':', L'\0'};
  std::vector<wchar_t> value(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::wstring{drive, L':', L'\\'};
    if (length < value.size()) return std::wstring(value.data(), length);
    value.resize(length);
  }
}

// "C:" for a folder on a drive, "\\server\share" for one on a share.
std::optional<std::wstring> RootOf(const std::wstring& fullFolder) {
  if (HasDrive(fullFolder)) return fullFolder.substr(0, 2);
  if (fullFolder.size() > 2 && IsSlash(fullFolder[0]) && IsSlash(fullFolder[1])) {
    const std::size_t server = fullFolder.find_first_of(L"\\/", 2);
    if (server == std::wstring::npos) return std::nullopt;
    const std::size_t share = fullFolder.find_first_of(L"\\/", server + 1);
    return fullFolder.substr(0, share);
  }
  return std::nullopt;
}

std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && !IsSlash(folder.back())) folder += L'\\';
  return folder;
}

// The path made absolute against the folder the child works in, where our own
// current folder would otherwise decide.
std::optional<std::wstring> AgainstChildFolder(const std::wstring& path,
                                               const std::wstring& childFolder) {
  if (childFolder.empty()) return path;
  if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) return path;  // a share, a device
  const auto folder = FullPathName(WithSlash(childFolder));
  if (!folder) return std::nullopt;
  if (HasDrive(path)) {
    if (path.size() >= 3 && IsSlash(path[2])) return path;
    // "X:name": relative to the current folder of drive X.
    const std::wstring base = HasDrive(*folder) && SameDrive(path[0], (*folder)[0])
                                  ? *folder
                                  : CurrentFolderOfDrive(path[0]);
    return WithSlash(base) + path.substr(2);
  }
  if (!path.empty() && IsSlash(path[0])) {
    const auto root = RootOf(*folder);
    if (!root) return std::nullopt;
    return *root + path;
  }
  return WithSlash(*folder) + path;
}

// The \\?\ form of the path that Windows opens for `path`, as the child sees it.
std::optional<std::wstring> ExtendedPath(const Text& path, const Text& childFolder) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return std::nullopt;
  // Taken as it stands: Windows does not normalise a \\?\ path either.
  if (StartsWith(wide, kExtendedPrefix)) return wide;
  const auto absolute = AgainstChildFolder(wide, Wide(childFolder));
  if (!absolute) return std::nullopt;
  // The normalisation that opening a file applies: "/" to "\", "." and "..", the
  // dots and blanks that end a name.
  const auto full = FullPathName(*absolute);
  if (!full) return std::nullopt;
  if (StartsWith(*full, kExtendedPrefix) || StartsWith(*full, L"\\\\.\\")) return full;
  if (StartsWith(*full, L"\\\\")) return kExtendedUncPrefix + full->substr(2);
  if (HasDrive(*full) && full->size() >= 3 && full->at(2) == L'\\') return kExtendedPrefix + *full;
  return std::nullopt;
}

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

enum class Lookup { Found, Missing, Unknown };

struct Identified {
  Lookup lookup;
  FileIdentity identity;
};

Identified Identify(const std::wstring& extendedPath) {
  const winutil::FileInformation found = winutil::ReadFileInformation(extendedPath);
  if (found.error != ERROR_SUCCESS) {
    const bool missing =
        found.error == ERROR_FILE_NOT_FOUND || found.error == ERROR_PATH_NOT_FOUND;
    return {missing ? Lookup::Missing : Lookup::Unknown, {}};
  }
  const BY_HANDLE_FILE_INFORMATION& info = found.info;
  return {Lookup::Found, {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow}};
}

}  // namespace

std::optional<std::wstring> OutputFileFfmpegWrites(const Text& outputArgument,
                                                   const Text& childFolder) {
  const auto file = FileFfmpegOpens(outputArgument);
  if (!file) return std::nullopt;
  return ExtendedPath(*file, childFolder);
}

SameFileAnswer CompareWithSource(const Text& sourceArgument, const Text& outputArgument,
                                 const Text& childFolder) {
  // Without an output argument, or without the source's, FFmpeg writes no file.
  if (outputArgument.empty() || sourceArgument.empty()) return SameFileAnswer::Different;

  // The output first: one that does not exist yet cannot be any file that FFmpeg
  // reads, whatever the source argument names.
  // The last argument that starts with "-" is read as an option, not as a file.
  if (outputArgument.front() == '-') return SameFileAnswer::CannotTell;
  const auto outputFile = FileFfmpegOpens(outputArgument);
  if (!outputFile) return SameFileAnswer::CannotTell;
  if (outputFile->empty()) return SameFileAnswer::Different;
  const auto outputPath = ExtendedPath(*outputFile, childFolder);
  if (!outputPath) return SameFileAnswer::CannotTell;
  const Identified output = Identify(*outputPath);
  if (output.lookup == Lookup::Missing) return SameFileAnswer::Different;
  if (output.lookup == Lookup::Unknown) return SameFileAnswer::CannotTell;

  const auto sourceFile = FileFfmpegOpens(sourceArgument);
  if (!sourceFile) return SameFileAnswer::CannotTell;
  if (sourceFile->empty()) return SameFileAnswer::Different;
  const auto sourcePath = ExtendedPath(*sourceFile, childFolder);
  if (!sourcePath) return SameFileAnswer::CannotTell;
  const Identified source = Identify(*sourcePath);
  if (source.lookup == Lookup::Missing) return SameFileAnswer::Different;
  if (source.lookup == Lookup::Unknown) return SameFileAnswer::CannotTell;

  return source.identity == output.identity ? SameFileAnswer::Same : SameFileAnswer::Different;
}
