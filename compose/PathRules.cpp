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
