/*
 * Checks the text helpers: joining, comparing, cutting, searching, replacing, trimming and taking
 * the part between two markers. Two rules run through the tests. A text ends at its first zero
 * byte, whatever its size says, and positions are byte positions that start at 1, with -1 for no
 * match. Searching, replacing and trimming step over double-byte characters as units, while length
 * and cutting count plain bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/Text.h"

using namespace std::literals;

namespace {

// Two double-byte characters, "中文" in code page 936.
constexpr std::string_view kTwoChars = "\xD6\xD0\xCE\xC4";

// The byte-based cases hold only if the compiler stores literals in code page 936. There each of
// the two characters takes two bytes, so the second starts at byte 3; in UTF-8 it would start at
// 4.
TEST(Charset, ChineseLiteralsAreStoredAsCodePage936) {
  EXPECT_EQ(Text("中文"), Text(kTwoChars));
  EXPECT_EQ(FindText("中文", "文"), 3);
}

// The zero byte ends its own piece, not the joined text: "ab\0xx" and "c" give "abc".
TEST(JoinTexts, JoinsPiecesEachReadUpToItsZeroByte) {
  EXPECT_EQ(JoinTexts({" -i ", Text()}), " -i ");
  EXPECT_EQ(JoinTexts({"", ""}), "");
  EXPECT_EQ(JoinTexts({"a", "bc", "d"}), "abcd");
  EXPECT_EQ(JoinTexts({"ab\0xx"sv, "c"}), "abc");
  EXPECT_EQ(JoinTexts({" -y -i ", "a.mp4", " -i ", "a.mp4", " -i ", "a.mp4", " -filter_complex ", "\""}),
            " -y -i a.mp4 -i a.mp4 -i a.mp4 -filter_complex \"");
}

// Bytes count as unsigned, so 0xD6 sorts after "a"; with signed chars it would be negative and
// sort before it. A text that is a prefix of the other is the smaller one.
TEST(CompareTexts, OrdersByFirstDifferingUnsignedByte) {
  struct Case {
    std::string_view a, b;
    int expected;
  } const cases[] = {
      {"", "", 0},
      {"a", "", 1},
      {"", "a", -1},
      {"\xD6", "a", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"az", "aa", 1},   // never the difference of the bytes
      {"aa", "az", -1},
      {"a\0b"sv, "a", 0},
      {kTwoChars, kTwoChars, 0},
      // Absent texts: no bytes at all behind them, not even a zero.
      {std::string_view(), "", 0},
      {std::string_view(), std::string_view(), 0},
      {std::string_view(), "a", -1},
      {"a", std::string_view(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
    EXPECT_EQ(CompareTexts(c.a, c.b), c.expected);
  }
}

TEST(TextLength, CountsBytesUpToTheZeroByte) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength(kTwoChars), 4);
  // A blank buffer that Windows filled and ended with a zero byte.
  Text filled = BlankText(8);
  // Three blanks give way to four bytes, the last of them a zero, so five blanks remain behind the
  // zero and must not be counted.
  filled.replace(0, 3, "C:\\\0"sv);
  EXPECT_EQ(TextLength(filled), 3);
}

// The cuts may split a double-byte character: one byte from the left of the two-character text is
// a lone 0xD6. TextRight counts back from the zero byte, not from the end of the view, and TextMid
// gives nothing for a start of 0 instead of moving it to 1.
TEST(TextLeftRightMid, CutBytesAndClampAtTheEdges) {
  EXPECT_EQ(TextLeft("abc", 0), "");
  EXPECT_EQ(TextLeft("abc", -1), "");
  EXPECT_EQ(TextLeft("abc", 2), "ab");
  EXPECT_EQ(TextLeft("abc", 5), "abc");
  EXPECT_EQ(TextLeft(kTwoChars, 1), "\xD6");
  EXPECT_EQ(TextRight("abc", 2), "bc");
  EXPECT_EQ(TextRight("abc", 3), "abc");
  EXPECT_EQ(TextRight("abc", 9), "abc");
  EXPECT_EQ(TextRight("abc", 0), "");
  EXPECT_EQ(TextRight("abc", -2), "");
  EXPECT_EQ(TextRight("abc\0xy"sv, 2), "bc");
  EXPECT_EQ(TextMid("abc", 2, 1), "b");
  EXPECT_EQ(TextMid("abc", 3, 5), "c");
  EXPECT_EQ(TextMid("abc", 1, 3), "abc");
  EXPECT_EQ(TextMid("abc", 4, 1), "");
  EXPECT_EQ(TextMid("abc", 0, 2), "");
  EXPECT_EQ(TextMid("abc", 2, 0), "");
  EXPECT_EQ(TextMid("abc", 2, -1), "");
  EXPECT_EQ(TextMid(kTwoChars, 2, 2), "\xD0\xCE");
}

// Shared by the forward and the backward search. An absent start is a case of its own because the
// two directions treat 0 differently: forward it means the beginning, backward it leaves nothing
// to search.
struct SearchCase {
  std::string_view text, search;
  std::optional<int> start;
  int expected;
};

// Lets a failing case show its start as "nothing" when none was given.
std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  out << "search \"" << c.search << "\" in \"" << c.text << "\" from ";
  return c.start ? out << *c.start : out << "nothing";
}

// Character borders are counted from where the scan starts. In D6 D0 CE C4 the pair D0 CE
// straddles two characters and is not found from the beginning, yet a start of 2 takes D0 as a
// lead byte and finds it there. An empty search gives 1, not the start, as long as the start lies
// within the text.
TEST(FindText, FirstOccurrenceAtOrAfterTheStartWhereACharacterBegins) {
  const SearchCase cases[] = {
      {"abcabc", "bc", std::nullopt, 2},
      {"abcabc", "bc", 3, 5},
      {"abcabc", "bc", 0, 2},
      {"abcabc", "bc", -4, 2},
      {"abcabc", "bc", 5, 5},
      {"abcabc", "bc", 6, -1},
      {"abcabc", "bc", 7, -1},
      {"abcabc", "abcabc", std::nullopt, 1},
      {"abcab", "abc", 2, -1},
      {"abc", "abcd", std::nullopt, -1},
      {"abc", "", std::nullopt, 1},
      {"abc", "", 3, 1},
      {"abc", "", 4, -1},
      {"", "", std::nullopt, -1},
      {"", "a", std::nullopt, -1},
      {"abc\0bc"sv, "bc", 3, -1},
      {kTwoChars, "\xD0\xCE", std::nullopt, -1},
      {kTwoChars, "\xCE\xC4", std::nullopt, 3},
      {kTwoChars, "\xC4", std::nullopt, -1},
      // A lead byte takes the next plain byte as its second half.
      {"\xE4time=", "time=", std::nullopt, -1},
      {"\xE4 time=", "time=", std::nullopt, 3},
      {"\xE4time=", "ime=", std::nullopt, 3},
      // A start inside a character scans on from there.
      {kTwoChars, "\xD0\xCE", 2, 2},
      // A lead byte that ends the text is a character of its own.
      {"a\xD6", "\xD6", std::nullopt, 2},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c);
    EXPECT_EQ(FindText(c.text, c.search, c.start), c.expected);
  }
}

// The last byte of a match must lie before the start. With "bc" in "abcabc", the match at 2 covers
// bytes 2 and 3, so a start of 4 finds it and a start of 3 does not. Borders still count from the
// front of the text, so in "a\xE4{b" the brace belongs to the lead byte and is no match.
TEST(FindTextReverse, LastOccurrenceThatEndsBeforeTheStart) {
  const SearchCase cases[] = {
      {"abcabc", "bc", std::nullopt, 5},
      {"abcabc", "bc", 6, 2},  // the occurrence at 5 reaches position 6
      {"abcabc", "bc", 7, 5},
      {"abcabc", "bc", 9, 5},
      {"abcabc", "bc", 4, 2},
      {"abcabc", "bc", 3, -1},
      {"abcabc", "bc", 1, -1},
      {"abcabc", "bc", 0, -1},
      {"abcabc", "x", std::nullopt, -1},
      {"aaa", "aa", std::nullopt, 2},
      {"abc", "", std::nullopt, 1},
      {"abc", "", 2, 1},
      {"abc", "", 1, -1},
      {"", "", std::nullopt, -1},
      {"", "a", std::nullopt, -1},
      {"bc\0bc"sv, "bc", std::nullopt, 1},
      {"\xD6\xD0\xCE\xC4\xD0\xCE", "\xD0\xCE", std::nullopt, 5},
      {"\xD6\xD0\xCE\xC4", "\xD0\xCE", std::nullopt, -1},
      {"a\xE4{b{", "{", std::nullopt, 5},
      {"a\xE4{b", "{", std::nullopt, -1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c);
    EXPECT_EQ(FindTextReverse(c.text, c.search, c.start), c.expected);
  }
}

// An absent replacement deletes the matches. The scan goes on behind each match, so "aaa" with
// "aa" to "b" gives "ba", and text that was put in is not searched again; otherwise "a" to "aa"
// would not end.
TEST(ReplaceText, ReplacesEveryOccurrenceWithoutOverlapOrRescan) {
  struct Case {
    std::string_view text, old;
    std::optional<std::string_view> replacement;
    std::string_view expected;
  } const cases[] = {
      {"aaa", "aa", "b"sv, "ba"},
      {"a", "a", "aa"sv, "aa"},
      {"aaa", "a", "aa"sv, "aaaaaa"},
      {"abc", "", "x"sv, "abc"},
      {"", "a", "x"sv, ""},
      {"xaay", "a", std::nullopt, "xy"},
      {"abc", "abcd", "x"sv, "abc"},
      {"abcab", "abc", "x"sv, "xab"},
      {"ab\0ab"sv, "ab", "x"sv, "x"},
      // The quoting of a path for the command line, step by step.
      {"C:\\my clip.mp4", " ", "\" \""sv, "C:\\my\" \"clip.mp4"},
      {"\"a\"\"b\"", "\"\"", std::nullopt, "\"ab\""},
      {"00:01\r\n:23", "\r\n", std::nullopt, "00:01:23"},
      // An occurrence that begins at a second byte is left alone.
      {kTwoChars, "\xD0\xCE", "x"sv, kTwoChars},
      {kTwoChars, "\xCE\xC4", "x"sv, "\xD6\xD0x"},
      {"\xE4 a b", " ", "_"sv, "\xE4 a_b"},
      {"a\xD6", "\xD6", "x"sv, "ax"},
      {"\xD6", "a", "x"sv, "\xD6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "replace \"" << c.old << "\" in \"" << c.text << '"');
    EXPECT_EQ(ReplaceText(c.text, c.old, c.replacement), c.expected);
  }
}

// Tabs, CR and LF are not blanks here and stay. The end cannot be judged from its last bytes
// alone: in "a\xD6  " the first blank completes the character that 0xD6 begins, so just the second
// one goes.
TEST(TrimBlanks, RemovesBlanksAndFullWidthBlanksAtBothEnds) {
  struct Case {
    std::string_view text, expected;
  } const cases[] = {
      {"  a b\xA1\xA1", "a b"},
      {"\ta\r\n", "\ta\r\n"},
      {" \xA1\xA1  \xA1\xA1", ""},
      {"", ""},
      {"00:00:01", "00:00:01"},
      {" 00:00:01\r\n ", "00:00:01\r\n"},
      {"\xA1\xA1" "a\xA1\xA1" "b \xA1\xA1 ", "a\xA1\xA1" "b"},
      {" \xD6\xD0 ", "\xD6\xD0"},
      {"a \0 "sv, "a"},
      // Bytes that only look like blanks from the end: the blank and the A1 A1 here are
      // second halves of characters.
      {"a\xD6  ", "a\xD6 "},
      {"a\xB0\xA1\xA1", "a\xB0\xA1\xA1"},
      {"\xA1\xA1\xA1x", "\xA1x"},
      // A lone A1 at the end is no full-width blank.
      {"a \xA1", "a \xA1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(TrimBlanks(c.text), c.expected);
  }
}

// A negative count gives an empty text, as zero does.
TEST(BlankText, GivesNBlanks) {
  EXPECT_EQ(BlankText(3), "   ");
  EXPECT_EQ(BlankText(0), "");
  EXPECT_EQ(BlankText(-1), "");
  EXPECT_EQ(BlankText(255).size(), 255u);
}

// Absent and given values are kept apart so that the defaults can be tested next to explicit
// arguments, such as no direction against false.
struct BetweenCase {
  std::string_view text;
  std::optional<std::string_view> left, right;
  std::optional<bool> reverse;
  std::optional<std::int32_t> startAdjust, endAdjust;
  std::string_view expected;
};

// Forward, the part runs from the first left marker to the next right marker: "x{a{b}c}" gives
// "a{b". In reverse the first right marker sets the end and the nearest left marker before it the
// beginning, which gives "b"; in "a}b{c}" no left marker precedes that end, so the result is
// empty. An absent or empty marker stands for the edge of the text, whereas a marker that is not
// found gives an empty result.
TEST(TextBetween, FindsThePartBetweenTheMarkersInBothDirections) {
  const auto none = std::nullopt;
  // The adjustments move the first and last position separately. In "x{a}" both are 3: a start
  // adjustment of 1 passes the end and leaves nothing, -3 leads to position 0 and also gives
  // nothing, and an end adjustment of 5 stops at the end of the text. The INT32 limits check that
  // adding them to a position does not wrap round into a valid range.
  const BetweenCase cases[] = {
      {"Stream\r\n  Duration: 00:01:23.45, start: 0.000000\r\n", "Duration: "sv, "."sv, none, none, none,
       "00:01:23"},
      {"Stream\r\n  Duration 00:01:23.45", "Duration: "sv, "."sv, none, none, none, ""},
      {"Duration: 00:01:23", "Duration: "sv, "."sv, none, none, none, ""},
      {"x{a{b}c}", "{"sv, "}"sv, none, none, none, "a{b"},
      {"x{a{b}c}", "{"sv, "}"sv, false, none, none, "a{b"},
      {"x{a{b}c}", "{"sv, "}"sv, true, none, none, "b"},
      {"x{a{b}c}", "{"sv, "}"sv, false, -1, 1, "{a{b}"},
      {"x{a{b}c}", "{"sv, "}"sv, true, -1, 1, "{b}"},
      {"x{a{b}c}", none, "}"sv, false, none, none, "x{a{b"},
      {"x{a{b}c}", ""sv, "}"sv, true, none, none, "x{a{b"},
      {"x{a{b}c}", "{"sv, none, false, none, none, "a{b}c}"},
      {"x{a{b}c}", "{"sv, ""sv, true, none, none, "b}c}"},
      {"x{a{b}c}", none, none, false, none, none, "x{a{b}c}"},
      {"x{a{b}c}", none, none, true, none, none, "x{a{b}c}"},
      {"a}b{c}", "{"sv, "}"sv, true, none, none, ""},
      {"a}b{c}", "{"sv, "}"sv, false, none, none, "c"},
      {"ab{", "{"sv, "}"sv, false, none, none, ""},
      {"ab{", "{"sv, "}"sv, true, none, none, ""},
      {"ab{", "{"sv, none, false, none, none, ""},
      {"{}", "{"sv, "}"sv, false, none, none, ""},
      {"{}", "{"sv, "}"sv, true, none, none, ""},
      {"x{a}", "{"sv, "y"sv, false, none, none, ""},
      {"x{a}", "y"sv, "}"sv, true, none, none, ""},
      // Adjustments that move the first position out of the text, or leave no bytes.
      {"x{a}", "{"sv, "}"sv, false, -3, none, ""},
      {"x{a}", "{"sv, "}"sv, false, 0, 5, "a}"},
      {"x{a}", "{"sv, "}"sv, false, 1, none, ""},
      {"x{a}", "{"sv, "}"sv, false, INT32_MIN, INT32_MAX, ""},
      {"x{a}", "{"sv, "}"sv, false, INT32_MAX, INT32_MAX, ""},
      {"x{a}", "{"sv, "}"sv, false, none, INT32_MIN, ""},
      // Markers inside double-byte characters are not seen.
      {"\xD6{a}", "{"sv, "}"sv, false, none, none, ""},
      {"\xD6\xD0{a}", "{"sv, "}"sv, false, none, none, "a"},
      {"x{a}\0{b}"sv, "{"sv, "}"sv, true, none, none, "a"},
  };
  for (const BetweenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" between \"" << c.left.value_or("(none)")
                                    << "\" and \"" << c.right.value_or("(none)") << "\" reverse "
                                    << (c.reverse ? (*c.reverse ? "true" : "false") : "(none)"));
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.reverse, c.startAdjust, c.endAdjust), c.expected);
  }
}

// Without markers the whole text comes back, and without a direction the search runs forward. The
// last call moves the start alone, so the left brace is included and the right one is not.
TEST(TextBetween, DefaultsForArgumentsNotGiven) {
  EXPECT_EQ(TextBetween("x{a{b}c}"), "x{a{b}c}");
  EXPECT_EQ(TextBetween("x{a{b}c}", "{"), "a{b}c}");
  EXPECT_EQ(TextBetween("x{a{b}c}", "{", "}"), "a{b");
  EXPECT_EQ(TextBetween("x{a{b}c}", "{", "}", true), "b");
  EXPECT_EQ(TextBetween("x{a{b}c}", "{", "}", true, -1), "{b");
}

}  // namespace
