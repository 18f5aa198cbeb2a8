#include "compose/Compose.h"

#include <cmath>

namespace {

constexpr char kProbeLead[] = " -i ";
constexpr char kStackLead[] = " -y -i ";
constexpr char kNextInput[] = " -i ";
constexpr char kDurationMarker[] = "Duration: ";
constexpr char kDurationEnd[] = ".";
constexpr char kPieceEnd[] = "\r\n";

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
  return ReplaceText(ReplaceText(path, " ", "\" \""), "\"\"");
}

Text DurationFromProbeOutput(const Text& collectedOutput) {
  return ReplaceText(TextBetween(collectedOutput, kDurationMarker, kDurationEnd), kPieceEnd);
}

Text ProbeCommandLine(const Text& probeSource) { return JoinTexts({kProbeLead, probeSource}); }

Text StackingCommandLine(const Text& quotedSource, const Text& outputPiece) {
  return JoinTexts({kStackLead, quotedSource, kNextInput, quotedSource, kNextInput, quotedSource,
                    kStackFilterPiece, outputPiece});
}
