/*
 * Turns one read from the child's pipe into tidied text, a status and a play position, by plain
 * text searches. HandlePiece normalises first, because the later steps search the normalised text.
 * No state is kept here between reads: the caller owns the play position and passes it in again.
 */
#include "runner/Piece.h"

#include <string_view>

namespace runner {
namespace {

constexpr std::string_view kPlayPositionMarker = "time=";
constexpr int kPlayPositionBytes = 8;
constexpr std::string_view kRefusedInPosition = "-";

struct StatusRule {
  std::string_view found;
  std::string_view status;
};

// Checked in this order: the first text the piece holds gives its status.
constexpr StatusRule kStatusRules[] = {
    {"global headers:0kB", kFinishedStatus},
    {"Input/output error", "输入输出错误"},
    {"No such file or directory", "文件不存在"},
};
constexpr std::string_view kRunningStatus = "正常运行";

}  // namespace

Text NormalisePiece(const ByteBuffer& bytes) {
  ByteBuffer lines = ReplaceBytes(bytes, "\n", "\r\n");
  // Runs second so that a blank-CR made by the first step goes too: "x \n" becomes "x \r\n", then
  // "x \n".
  ByteBuffer tidied = ReplaceBytes(lines, " \r", " ");
  return BytesToText(tidied);
}

void UpdatePlayPosition(const Text& pieceText, Text& playPosition) {
  int marker = FindText(pieceText, kPlayPositionMarker);
  if (marker == -1) return;
  // "time=00:01:23.45" gives "00:01:23"; "time=-00:00:00.02" gives "-00:00:0", which is refused,
  // so the older position stays.
  Text candidate = TrimBlanks(TextMid(
      pieceText, marker + static_cast<int>(kPlayPositionMarker.size()), kPlayPositionBytes));
  if (FindText(candidate, kRefusedInPosition) != -1) return;
  playPosition = candidate;
}

Text PieceStatus(const Text& pieceText) {
  for (const StatusRule& rule : kStatusRules) {
    if (FindText(pieceText, rule.found) != -1) return Text(rule.status);
  }
  return Text(kRunningStatus);
}

Piece HandlePiece(const ByteBuffer& bytes, Text& playPosition) {
  Piece piece;
  piece.text = NormalisePiece(bytes);
  if (CompareTexts(piece.text, "") == 0) return piece;
  UpdatePlayPosition(piece.text, playPosition);
  piece.status = PieceStatus(piece.text);
  return piece;
}

}  // namespace runner
