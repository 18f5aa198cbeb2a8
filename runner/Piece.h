// What the runner makes of one read from the child's pipe: the text of the piece,
// the play position FFmpeg reports in it and its status. Free of Windows, so the
// rules are tested natively and the Windows tests compute their expectations here.
#pragma once

#include "text/Text.h"

namespace runner {

// The largest number of bytes one read takes from the pipe.
constexpr int kMaxReadBytes = 1023;

// The status of a piece that holds FFmpeg's closing summary: the output is whole.
constexpr char kFinishedStatus[] = "任务完成";

// The bytes as read, with every LF made CR LF, then every blank-CR made a blank,
// then cut before the first zero byte. May be empty.
Text NormalisePiece(const ByteBuffer& bytes);

// Takes the (trimmed) eight bytes after the first "time=" as the new play position,
// unless they hold a "-". Without a marker the position stays as it is.
void UpdatePlayPosition(const Text& pieceText, Text& playPosition);

// The status the piece reports, by the first of FFmpeg's texts it holds.
Text PieceStatus(const Text& pieceText);

struct Piece {
  Text text;    // empty: nothing to report or collect
  Text status;  // only worked out for a non-empty text
};

// The whole handling of one read; `playPosition` carries over from piece to piece.
Piece HandlePiece(const ByteBuffer& bytes, Text& playPosition);

}  // namespace runner
