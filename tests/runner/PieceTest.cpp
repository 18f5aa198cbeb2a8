/*
 * Pins down how one read of a child's output becomes text, a play position and a status. Three
 * table-driven suites check the single steps: normalising the bytes, picking out the position,
 * choosing the status. A last test then sends a run of reads through HandlePiece with one position
 * variable, the state that is carried from read to read; text and status come from the current
 * read alone.
 */
#include "runner/Piece.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the whole string, zero bytes included, so that a case can put a zero inside a read.
ByteBuffer Bytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

struct NormaliseCase {
  const char* name;
  // Cases with an inner zero need the s suffix: a plain literal converted to std::string ends at
  // its first zero, and CutAtZero would then hold just "ab".
  std::string read;
  Text expected;
};

class NormaliseTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseTest, GivesTheText) {
  EXPECT_EQ(runner::NormalisePiece(Bytes(GetParam().read)), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Piece, NormaliseTest,
    ::testing::Values(
        NormaliseCase{"LineFeedBecomesCrLf", "a\n", "a\r\n"},
        NormaliseCase{"CrLfBecomesCrCrLf", "a\r\n", "a\r\r\n"},
        NormaliseCase{"CrAfterBlanksGoes", "ab  \r", "ab  "},
        NormaliseCase{"BlankCrLfKeepsOneCr", "x \r\n", "x \r\n"},
        // The LF gets its CR first, and that CR then follows a blank.
        NormaliseCase{"BlankLfLosesTheAddedCr", "x \n", "x \n"},
        // The replacement goes on behind the blank it leaves, so a second CR stays.
        NormaliseCase{"OnlyOneCrPerBlank", "a \r\r", "a \r"},
        NormaliseCase{"LoneCrStays", "a\rb", "a\rb"},
        NormaliseCase{"FirstByteZero", "\0abc\n"s, ""},
        NormaliseCase{"CutAtZero", "ab\0cd\n"s, "ab"},
        NormaliseCase{"Empty", "", ""},
        NormaliseCase{"HighBytesAreBytes", "\xa1\n\xd6\xd0 \r", "\xa1\r\n\xd6\xd0 "}),
    [](const auto& info) { return std::string(info.param.name); });

struct PositionCase {
  const char* name;
  Text before;
  Text pieceText;
  Text after;
};

class PlayPositionTest : public ::testing::TestWithParam<PositionCase> {};

// The position goes in and out through one argument, hence the values before and after. An empty
// result differs from an unchanged one: the marker was there, but nothing except blanks came
// behind it.
TEST_P(PlayPositionTest, Updates) {
  Text position = GetParam().before;
  runner::UpdatePlayPosition(GetParam().pieceText, position);
  EXPECT_EQ(position, GetParam().after);
}

// At most eight bytes behind the marker count. In "time=  00:02\r\n" they are two blanks, "00:02"
// and the CR; the LF is the ninth and drops out, and trimming leaves "00:02\r". A minus at any of
// the eight places refuses the value.
INSTANTIATE_TEST_SUITE_P(
    Piece, PlayPositionTest,
    ::testing::Values(
        PositionCase{"EightBytes", "", "frame=1 time=00:01:23.45 bitrate", "00:01:23"},
        PositionCase{"MinusRefused", "00:00:07", "time=-00:00:01.00", "00:00:07"},
        PositionCase{"MinusLaterRefused", "00:00:07", "time=00:00-01", "00:00:07"},
        PositionCase{"EndsAtMarker", "00:00:07", "size= time=", ""},
        PositionCase{"OnlyBlanksFollow", "00:00:07", "time=" + std::string(8, ' ') + "x", ""},
        PositionCase{"Short", "00:00:07", "time=00:0", "00:0"},
        // CR is no blank: it stays.
        PositionCase{"Trimmed", "", "time=  00:02\r\n", "00:02\r"},
        PositionCase{"FirstMarkerCounts", "", "time=00:00:01 time=00:00:09", "00:00:01"},
        PositionCase{"NoMarkerKeeps", "00:00:07", "frame=1 fps=0.0", "00:00:07"},
        PositionCase{"CaseMatters", "00:00:07", "TIME=00:00:09", "00:00:07"},
        // A double-byte lead byte in front hides the marker.
        PositionCase{"HiddenBehindLeadByte", "00:00:07", "\xe4time=00:00:09", "00:00:07"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
  const char* name;
  Text pieceText;
  Text status;
};

class StatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, Classifies) { EXPECT_EQ(runner::PieceStatus(GetParam().pieceText), GetParam().status); }

// Rank decides when several messages share a piece, not their place in it: the finished marker
// beats the input/output error, which beats the file error.
INSTANTIATE_TEST_SUITE_P(
    Piece, StatusTest,
    ::testing::Values(
        StatusCase{"Finished", "video:1kB global headers:0kB muxing overhead", "任务完成"},
        StatusCase{"FinishedWins", "Input/output error\r\nglobal headers:0kB", "任务完成"},
        StatusCase{"InputOutput", "x.mp4: Input/output error", "输入输出错误"},
        StatusCase{"InputOutputBeforeMissing", "No such file or directory Input/output error",
                   "输入输出错误"},
        StatusCase{"Missing", "x.mp4: No such file or directory", "文件不存在"},
        StatusCase{"LowerCaseIsNormal", "input/output error", "正常运行"},
        StatusCase{"Normal", "frame=  25 fps=0.0", "正常运行"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandlePiece, CarriesThePositionAndWorksOutEachStatusAnew) {
  struct Step {
    std::string read;
    Text text;
    Text status;
    Text position;
  };
  // The order of the steps matters. The second read sets 00:00:01, which must outlast the four
  // reads after it that give no position, until the seventh sets 00:00:03.
  const Step steps[] = {
      {"Input #0, mov\n", "Input #0, mov\r\n", "正常运行", ""},
      {"frame=1 time=00:00:01.00\nInput/output error\n",
       "frame=1 time=00:00:01.00\r\nInput/output error\r\n", "输入输出错误", "00:00:01"},
      // Skipped whole: no status is worked out and the position stays.
      {"\0time=00:00:05.00"s, "", "", "00:00:01"},
      {"frame=2 fps=25", "frame=2 fps=25", "正常运行", "00:00:01"},
      // A marker split over two reads is in neither.
      {"size=1kB tim", "size=1kB tim", "正常运行", "00:00:01"},
      {"e=00:00:02.00", "e=00:00:02.00", "正常运行", "00:00:01"},
      {"time=00:00:03.00 global headers:0kB", "time=00:00:03.00 global headers:0kB", "任务完成",
       "00:00:03"},
  };
  Text position;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.read);
    runner::Piece piece = runner::HandlePiece(Bytes(step.read), position);
    EXPECT_EQ(piece.text, step.text);
    EXPECT_EQ(piece.status, step.status);
    EXPECT_EQ(position, step.position);
  }
}

}  // namespace
