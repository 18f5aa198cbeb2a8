#include "compose/PathRules.h"

#include <cstring>

namespace {

constexpr char kFilePrefix[] = "file:";
constexpr char kSubfilePrefix[] = "subfile,";

// The characters of a URL scheme, as FFmpeg scans them.
bool IsSchemeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '+' || c == '-' || c == '.';
}

bool StartsWith(const Text& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// FFmpeg matches an extension, the text after the last dot, without regard to case.
bool HasExtension(const Text& path, const char* extension) {
  const std::size_t dot = path.rfind('.');
  if (dot == Text::npos) return false;
  const Text found = path.substr(dot + 1);
  if (found.size() != std::strlen(extension)) return false;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (Lower(found[i]) != extension[i]) return false;
  }
  return true;
}

// As libavformat's test of a frame-number pattern: exactly one "%d" or "%<digits>d",
// "%%" standing for a percent sign, and no other "%" sequence. With such a name and
// a picture extension FFmpeg writes one numbered file per frame.
bool HoldsFrameNumberPattern(const Text& path) {
  bool found = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') continue;
    if (i + 1 < path.size() && path[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < path.size() && path[j] >= '0' && path[j] <= '9') ++j;
    if (j >= path.size() || path[j] != 'd' || found) return false;
    found = true;
    i = j;
  }
  return found;
}

}  // namespace

Text PathFromBox(const Text& boxContent) {
  if (boxContent.size() >= 2 && boxContent.front() == '"' && boxContent.back() == '"') {
    return boxContent.substr(1, boxContent.size() - 2);
  }
  return boxContent;
}

bool HoldsCharacterNoFileNameMayHold(const Text& path) {
  // Byte by byte: in code page 936 a second byte is 0x40 or above, so none of these
  // bytes can be half of a double-byte character.
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || (byte >= 1 && byte <= 31)) return true;
  }
  return false;
}

std::optional<Text> FileFfmpegOpens(const Text& argument) {
  // The ffmpeg program reads "-" as the pipe protocol, on input and output alike.
  if (argument == "-") return std::nullopt;

  // libavformat picks the protocol from the leading run of scheme characters when a
  // colon follows it, or from "subfile," when a colon follows later; a second byte
  // that is a colon makes a DOS path, which is always a file. These are ASCII bytes,
  // and a second byte of code page 936 is never a colon, so the rule reads the same
  // on our bytes as on the UTF-8 that FFmpeg sees.
  std::size_t schemeLength = 0;
  while (schemeLength < argument.size() && IsSchemeCharacter(argument[schemeLength])) {
    ++schemeLength;
  }
  const bool colonAfterScheme = schemeLength < argument.size() && argument[schemeLength] == ':';
  const bool subfile = StartsWith(argument, kSubfilePrefix) &&
                       argument.find(':', std::strlen(kSubfilePrefix)) != Text::npos;
  const bool dosPath = argument.size() >= 2 && argument[1] == ':';
  if ((!colonAfterScheme && !subfile) || dosPath) return argument;

  // Protocol names are compared exactly: "FILE:" names no protocol, and FFmpeg
  // opens nothing for it. The file protocol takes off one "file:".
  if (StartsWith(argument, kFilePrefix)) return argument.substr(std::strlen(kFilePrefix));
  return std::nullopt;
}

bool OutputWritesFurtherFiles(const Text& outputFile) {
  // A pattern with any other extension is an ordinary name to its muxer, but telling
  // the picture extensions apart from the rest would copy FFmpeg's own tables; such a
  // name is refused whatever its extension.
  return HasExtension(outputFile, "m3u8") || HasExtension(outputFile, "mpd") ||
         HoldsFrameNumberPattern(outputFile);
}
