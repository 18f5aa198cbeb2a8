#include "compose/Compose.h"

#include <cmath>

namespace {

constexpr char kProbeLead[] = " -i ";
constexpr char kStackLead[] = " -y -i ";
constexpr char kNextInput[] = " -i ";
constexpr char kDurationMarker[] = "Duration: ";
constexpr char kDurationEnd[] = ".";
constexpr char kPieceEnd[] = "\r\n";

// FFmpeg splits its command line after the system has converted it from the ANSI code
// page, 936, where such a byte and the byte after it are one character: a second
// byte of 0x5C is no backslash there. 0x80 (the euro sign) and 0xFF stand alone.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool IsArgumentBreak(char c) { return c == ' ' || c == '\t'; }

}  // namespace

const char kStackFilterPiece[] =
    " -filter_complex \"[0:v]pad=iw:ih*3[a];[a][1:v]overlay=0:h[b];[b][2:v]overlay=0:h*2\" ";

std::int32_t ClockToSeconds(const Text& clock) {
  const double hours = TextToInt(TextLeft(clock, 2));
  const double minutes = TextToInt(TextMid(clock, 4, 2));
  const double seconds = TextToInt(TextRight(clock, 2));
  return static_cast<std::int32_t>(hours * 3600.0 + minutes * 60.0 + seconds);
}

int ProgressPosition(const Text& playPosition, const Text& duration) {
  const double current = ClockToSeconds(playPosition);
  const double total = ClockToSeconds(duration);
  const double rounded = RoundTo(current / total, 2);
  if (!std::isfinite(rounded)) return 0;
  // Fields of two bytes keep the ratio within about ±4e5, so the hundredths fit an int.
  return static_cast<int>(std::lround(rounded * 100.0));
}

Text QuoteBlanks(const Text& path) {
  // CommandLineToArgvW, whose rules FFmpeg's Windows build splits by, reads
  // backslashes literally unless a double quote follows them. Before one, each pair
  // gives one backslash, and one left over makes the quote a literal character. So
  // the backslashes in front of every quote put in or escaped here are doubled.
  Text quoted;
  std::size_t backslashes = 0;  // how many backslashes the quoted text ends with
  std::size_t i = 0;
  while (i < path.size()) {
    const char c = path[i];
    if (c == '"' || IsArgumentBreak(c)) {
      quoted.append(backslashes, '\\');
      backslashes = 0;
    }
    if (c == '"') {
      quoted += "\\\"";
      ++i;
    } else if (IsArgumentBreak(c)) {
      std::size_t end = i;
      while (end < path.size() && IsArgumentBreak(path[end])) ++end;
      quoted += '"';
      quoted.append(path, i, end - i);
      quoted += '"';
      i = end;
    } else {
      const std::size_t size =
          IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < path.size() ? 2 : 1;
      quoted.append(path, i, size);
      backslashes = c == '\\' ? backslashes + 1 : 0;
      i += size;
    }
  }
  return quoted;
}

Text DurationFromProbeOutput(const Text& collectedOutput) {
  return ReplaceText(TextBetween(collectedOutput, kDurationMarker, kDurationEnd), kPieceEnd);
}

Text ProbeCommandLine(const Text& probeSource) { return JoinTexts({kProbeLead, probeSource}); }

Text StackingCommandLine(const Text& quotedSource, const Text& outputPiece) {
  return JoinTexts({kStackLead, quotedSource, kNextInput, quotedSource, kNextInput, quotedSource,
                    kStackFilterPiece, outputPiece});
}
