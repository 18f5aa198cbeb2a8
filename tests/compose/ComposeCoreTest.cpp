// The arithmetic and command lines of the composition job, without Windows.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "compose/Compose.h"
#include "compose/PathRules.h"

namespace {

struct ClockCase {
  const char* clock;
  std::int32_t seconds;
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c) {
  return os << '"' << c.clock << '"';
}

class ClockToSecondsTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockToSecondsTest, ReadsFixedPositions) {
  EXPECT_EQ(ClockToSeconds(GetParam().clock), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockToSecondsTest,
    testing::Values(ClockCase{"01:02:03", 3723}, ClockCase{"00:01:23", 83},
                    // The hours field "0:" reads 0, minutes is the lone "5", seconds "05".
                    ClockCase{"0:05", 305},
                    ClockCase{"99:99:99", 99 * 3600 + 99 * 60 + 99},
                    ClockCase{"", 0}, ClockCase{"N/A", 0},
                    // Seconds come from the last two bytes, whatever the length.
                    ClockCase{"00:00:12.34", 34}, ClockCase{"1:2", 3600},
                    ClockCase{" 1:02:03", 3723}, ClockCase{"-1:00:00", -3600},
                    ClockCase{"00:00:-5", -5}));

struct ProgressCase {
  const char* playPosition;
  const char* duration;
  int position;
};

std::ostream& operator<<(std::ostream& os, const ProgressCase& c) {
  return os << '"' << c.playPosition << "\" of \"" << c.duration << '"';
}

class ProgressPositionTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressPositionTest, WholeHundredthsOfTheRoundedRatio) {
  EXPECT_EQ(ProgressPosition(GetParam().playPosition, GetParam().duration), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ProgressPositionTest,
    testing::Values(
        // Before FFmpeg has printed a time the runner passes an empty play position.
        ProgressCase{"", "00:01:23", 0}, ProgressCase{"00:01:23", "00:01:23", 100},
        ProgressCase{"00:01:30", "00:01:23", 108}, ProgressCase{"00:00:29", "00:01:40", 29},
        ProgressCase{"00:00:57", "00:01:40", 57}, ProgressCase{"00:00:58", "00:01:40", 58},
        // Halves go up: 0.125 and 0.005 are exact halves of a hundredth.
        ProgressCase{"00:00:01", "00:00:08", 13}, ProgressCase{"00:00:01", "00:03:20", 1},
        // 57/200 is 0.285, which a plain product with 100 puts just below the half.
        ProgressCase{"00:00:57", "00:03:20", 29},
        ProgressCase{"00:00:01", "00:00:03", 33}, ProgressCase{"00:00:02", "00:00:03", 67},
        ProgressCase{"N/A", "00:01:40", 0},
        // A duration of zero seconds: infinity or not a number, never a position.
        ProgressCase{"00:00:10", "", 0}, ProgressCase{"00:00:10", "00:00:00", 0},
        ProgressCase{"", "", 0}, ProgressCase{"00:00:10", "N/A", 0},
        // Negative values come through; the bar holds them at its minimum.
        ProgressCase{"00:00:-5", "00:01:40", -5}, ProgressCase{"00:00:10", "-0:00:00", 0},
        ProgressCase{"00:00:10", "00:00:-5", -200},
        // The largest clock against one second still fits.
        ProgressCase{"99:99:99", "00:00:01", 36243900}));

struct QuoteCase {
  const char* path;
  const char* quoted;
};

std::ostream& operator<<(std::ostream& os, const QuoteCase& c) { return os << '"' << c.path << '"'; }

class QuoteBlanksTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteBlanksTest, EachRunOfBlanksBetweenQuotes) {
  const Text path = GetParam().path;
  EXPECT_EQ(QuoteBlanks(path), GetParam().quoted);
  EXPECT_EQ(path, GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QuoteBlanksTest,
    testing::Values(QuoteCase{"D:\\v\\clip.mp4", "D:\\v\\clip.mp4"},
                    QuoteCase{"D:\\my clip.mp4", "D:\\my\" \"clip.mp4"},
                    QuoteCase{"D:\\a  b.mp4", "D:\\a\"  \"b.mp4"},
                    QuoteCase{"D:\\a   b.mp4", "D:\\a\"   \"b.mp4"}, QuoteCase{"", ""},
                    QuoteCase{"D:\\my videos\\a b.mp4", "D:\\my\" \"videos\\a\" \"b.mp4"},
                    QuoteCase{" a ", "\" \"a\" \""},
                    QuoteCase{"D:\\视频 素材\\片.mp4", "D:\\视频\" \"素材\\片.mp4"},
                    // A full-width blank is no blank.
                    QuoteCase{"D:\\a　b.mp4", "D:\\a　b.mp4"},
                    // A backslash right before the quote that goes in would escape it.
                    QuoteCase{"D:\\v\\ clip.mp4", "D:\\v\\\\\" \"clip.mp4"},
                    QuoteCase{"D:\\v\\\\  x", "D:\\v\\\\\\\\\"  \"x"},
                    // Backslashes that no quote follows stay single, at the end too.
                    QuoteCase{"D:\\my videos\\", "D:\\my\" \"videos\\"},
                    QuoteCase{"D:\\a.mp4 ", "D:\\a.mp4\" \""},
                    // 0x81 0x5C is one character; its second byte is no backslash.
                    QuoteCase{"D:\\\x81\x5c x", "D:\\\x81\x5c\" \"x"},
                    QuoteCase{"D:\\\x81\x5c\\ x", "D:\\\x81\x5c\\\\\" \"x"},
                    // 0x80, the euro sign, stands alone in code page 936.
                    QuoteCase{"D:\\\x80\\ x", "D:\\\x80\\\\\" \"x"},
                    // Tabs split arguments as blanks do; quotes are escaped.
                    QuoteCase{"a\tb \t c", "a\"\t\"b\" \t \"c"},
                    QuoteCase{"a\"b", "a\\\"b"}, QuoteCase{"a\\\"b", "a\\\\\\\"b"},
                    QuoteCase{"C:\\m\\x.mp4\" \"C:\\M\\SRC20.MP4",
                              "C:\\m\\x.mp4\\\"\" \"\\\"C:\\M\\SRC20.MP4"}));

struct ProbeCase {
  const char* name;
  const char* collected;
  const char* duration;
};

std::ostream& operator<<(std::ostream& os, const ProbeCase& c) { return os << c.name; }

class DurationFromProbeOutputTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(DurationFromProbeOutputTest, CutsBetweenMarkers) {
  EXPECT_EQ(DurationFromProbeOutput(GetParam().collected), GetParam().duration);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, DurationFromProbeOutputTest,
    testing::Values(
        ProbeCase{"whole", "Input #0, mov\r\n  Duration: 00:01:23.45, start: 0.000000\r\n",
                  "00:01:23"},
        // The runner ends every piece with CR LF; a duration read in two pieces is whole again.
        ProbeCase{"split_in_clock", "  Duration: 00:0\r\n1:23.45, start\r\n", "00:01:23"},
        ProbeCase{"split_before_dot", "  Duration: 00:01:23\r\n.45\r\n", "00:01:23"},
        ProbeCase{"split_in_marker", "  Dura\r\ntion: 00:01:23.45\r\n", ""},
        ProbeCase{"first_of_two", "Duration: 00:00:03.00\r\nDuration: 00:09:09.00\r\n",
                  "00:00:03"},
        ProbeCase{"no_marker", "C:\\video.dll 不存在", ""},
        ProbeCase{"no_dot", "  Duration: 00:01:23\r\n", ""}, ProbeCase{"empty", "", ""},
        // Not a clock: whatever stands up to the next dot, unchecked.
        ProbeCase{"not_a_clock", "  Duration: N/A, start: 0.000000\r\n", "N/A, start: 0"}));

struct BoxCase {
  const char* content;
  const char* path;
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << '"' << c.content << '"'; }

class PathFromBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(PathFromBoxTest, TakesOffQuotesAroundTheWholeText) {
  EXPECT_EQ(PathFromBox(GetParam().content), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PathFromBoxTest,
    testing::Values(BoxCase{"\"D:\\my videos\\a.mp4\"", "D:\\my videos\\a.mp4"},
                    BoxCase{"D:\\a.mp4", "D:\\a.mp4"}, BoxCase{"\"\"", ""},
                    BoxCase{"\"", "\""}, BoxCase{"", ""},
                    BoxCase{"\"D:\\a\"b\"", "D:\\a\"b"},
                    // Only quotes at both ends of the whole text.
                    BoxCase{" \"D:\\a.mp4\"", " \"D:\\a.mp4\""},
                    BoxCase{"\"D:\\a.mp4", "\"D:\\a.mp4"},
                    BoxCase{"\"D:\\a\" \"D:\\b\"", "D:\\a\" \"D:\\b"}));

TEST(HoldsCharacterNoFileNameMayHold, QuotesAndControlBytes) {
  for (const char* path : {"D:\\a\"b.mp4", "\"", "D:\\a\tb.mp4", "D:\\a.mp4\r\nD:\\b.mp4\r\n",
                           "\x01", "a\x1f"}) {
    EXPECT_TRUE(HoldsCharacterNoFileNameMayHold(path)) << path;
  }
  // A full-width quote (A3 A2) and DEL are allowed in file names.
  for (const char* path : {"", "D:\\my videos\\a.mp4", "D:\\\x81\x5c b.mp4", "D:\\＂a＂.mp4",
                           "D:\\a\x7f.mp4", "\\\\?\\C:\\a.mp4"}) {
    EXPECT_FALSE(HoldsCharacterNoFileNameMayHold(path)) << path;
  }
}

struct OpensCase {
  const char* argument;
  const char* file;  // null: FFmpeg opens no plain file for it
};

std::ostream& operator<<(std::ostream& os, const OpensCase& c) { return os << '"' << c.argument << '"'; }

class FileFfmpegOpensTest : public testing::TestWithParam<OpensCase> {};

TEST_P(FileFfmpegOpensTest, ReadsProtocolPrefixesAsFfmpegDoes) {
  const auto file = FileFfmpegOpens(GetParam().argument);
  if (GetParam().file) {
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, GetParam().file);
  } else {
    EXPECT_FALSE(file.has_value()) << *file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, FileFfmpegOpensTest,
    testing::Values(
        OpensCase{"C:\\clips\\take.mp4", "C:\\clips\\take.mp4"},
        OpensCase{"file:C:\\clips\\take.mp4", "C:\\clips\\take.mp4"},
        // The file protocol takes off one prefix; the rest is a name with a colon.
        OpensCase{"file:file:C:\\a.mp4", "file:C:\\a.mp4"},
        OpensCase{"file:", ""},
        // A second byte that is a colon makes a DOS path, whatever follows.
        OpensCase{"C:file:a.mp4", "C:file:a.mp4"}, OpensCase{"a:b.mp4", "a:b.mp4"},
        OpensCase{"\\\\server\\share\\a.mp4", "\\\\server\\share\\a.mp4"},
        OpensCase{"my clip.mp4", "my clip.mp4"}, OpensCase{"-x.mp4", "-x.mp4"},
        OpensCase{"视频:a.mp4", "视频:a.mp4"}, OpensCase{"subfile,a.mp4", "subfile,a.mp4"},
        OpensCase{"", ""},
        // Protocol names are case-sensitive: FFmpeg finds none for these.
        OpensCase{"FILE:C:\\a.mp4", nullptr}, OpensCase{"my.clip+1:a", nullptr},
        OpensCase{"tee:C:\\a.mp4|C:\\b.mp4", nullptr},
        OpensCase{"concat:C:\\a.mp4|C:\\b.mp4", nullptr},
        OpensCase{"subfile,,start,0,end,0,,:C:\\a.mp4", nullptr},
        OpensCase{"md5:C:\\a.mp4", nullptr}, OpensCase{"http://example.com/a.mp4", nullptr},
        OpensCase{":a.mp4", nullptr}, OpensCase{"-", nullptr}));

TEST(OutputWritesFurtherFiles, PlaylistsAndNumberedSequences) {
  for (const char* file : {"D:\\v\\x.m3u8", "D:\\v\\x.M3U8", "D:\\v\\y.mpd", "p%d.png",
                           "D:\\v\\q%03d.jpg", "D:\\100%%\\p%d.png", "w%d.mp4", "D:\\%2d\\a.png"}) {
    EXPECT_TRUE(OutputWritesFurtherFiles(file)) << file;
  }
  // One file of exactly that name: a percent sign that starts no single frame number,
  // or a playlist extension that is not the last one.
  for (const char* file : {"", "D:\\v\\out.mp4", "D:\\v\\100%.mp4", "v%%d.png", "a%x.png",
                           "a%d%d.png", "D:\\v\\x.m3u8.mp4", "D:\\v.mpd\\out.mp4", "m3u8"}) {
    EXPECT_FALSE(OutputWritesFurtherFiles(file)) << file;
  }
}

TEST(CommandLines, FilterPieceIsTheFixedEightyFourBytes) {
  EXPECT_EQ(std::strlen(kStackFilterPiece), 84u);
  EXPECT_STREQ(kStackFilterPiece,
               " -filter_complex \"[0:v]pad=iw:ih*3[a];[a][1:v]overlay=0:h[b];"
               "[b][2:v]overlay=0:h*2\" ");
}

struct CommandCase {
  const char* source;
  const char* output;
  const char* probe;
  const char* stacking;
};

std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
  return os << '"' << c.source << "\" -> \"" << c.output << '"';
}

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

// The paths pass through QuoteBlanks as the job does; a quoted path has no short form,
// so what the job puts on the line is the quoted text itself.
TEST_P(CommandLineTest, ByteForByte) {
  const Text source = QuoteBlanks(GetParam().source);
  const Text output = QuoteBlanks(GetParam().output);
  EXPECT_EQ(ProbeCommandLine(source), GetParam().probe);
  EXPECT_EQ(StackingCommandLine(source, output), GetParam().stacking);
}

#define FILTER " -filter_complex \"[0:v]pad=iw:ih*3[a];[a][1:v]overlay=0:h[b];[b][2:v]overlay=0:h*2\" "

INSTANTIATE_TEST_SUITE_P(
    Jobs, CommandLineTest,
    testing::Values(
        CommandCase{"D:\\v\\clip.mp4", "D:\\v\\out.mp4", " -i D:\\v\\clip.mp4",
                    " -y -i D:\\v\\clip.mp4 -i D:\\v\\clip.mp4 -i D:\\v\\clip.mp4" FILTER
                    "D:\\v\\out.mp4"},
        CommandCase{"D:\\my videos\\a.mp4", "D:\\out dir\\my out.mp4",
                    " -i D:\\my\" \"videos\\a.mp4",
                    " -y -i D:\\my\" \"videos\\a.mp4 -i D:\\my\" \"videos\\a.mp4 -i D:\\my\" "
                    "\"videos\\a.mp4" FILTER "D:\\out\" \"dir\\my\" \"out.mp4"},
        // Empty boxes: nothing stands in for either path.
        CommandCase{"", "", " -i ", " -y -i  -i  -i " FILTER},
        CommandCase{"", "D:\\o.mp4", " -i ", " -y -i  -i  -i " FILTER "D:\\o.mp4"},
        CommandCase{"D:\\s.mp4", "", " -i D:\\s.mp4",
                    " -y -i D:\\s.mp4 -i D:\\s.mp4 -i D:\\s.mp4" FILTER}));

#undef FILTER

}  // namespace
