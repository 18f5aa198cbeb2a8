/*
 * Checks the helpers that work on raw byte buffers: making a zeroed buffer, cutting its front,
 * replacing byte sequences and turning the result into text. A zero is an ordinary byte to the
 * first three and becomes the end of the data in BytesToText, so replacements that must reach past
 * a zero have to come before that conversion.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "text/Text.h"

using namespace std::literals;

namespace {

TEST(ZeroBytes, GivesNZeroBytes) {
  EXPECT_EQ(ZeroBytes(1024), ByteBuffer(1024, 0));
  EXPECT_TRUE(ZeroBytes(0).empty());
  EXPECT_TRUE(ZeroBytes(-5).empty());
}

// A count beyond the buffer gives the whole buffer, and zero or a negative count gives an empty
// one.
TEST(BytesLeft, CutsTheFirstNBytes) {
  const ByteBuffer buffer{0x61, 0x00, 0x62};
  EXPECT_EQ(BytesLeft(buffer, 2), (ByteBuffer{0x61, 0x00}));
  EXPECT_EQ(BytesLeft(buffer, 3), buffer);
  EXPECT_EQ(BytesLeft(buffer, 9), buffer);
  EXPECT_TRUE(BytesLeft(buffer, 0).empty());
  EXPECT_TRUE(BytesLeft(buffer, -1).empty());
  EXPECT_TRUE(BytesLeft(ByteBuffer(), 4).empty());
}

// The scan runs from left to right and goes on behind what it has put in. So three 0x61 with "aa"
// to "b" give 0x62 0x61, and "a" to "aa" ends after one round. An empty search changes nothing.
TEST(ReplaceBytes, ReplacesPlainBytesZeroBytesIncluded) {
  struct Case {
    ByteBuffer buffer;
    std::string_view old, replacement;
    ByteBuffer expected;
  } const cases[] = {
      {{0x61, 0x0A}, "\n", "\r\n", {0x61, 0x0D, 0x0A}},
      {{0x61, 0x0D, 0x0A}, "\n", "\r\n", {0x61, 0x0D, 0x0D, 0x0A}},
      {{0x0A, 0x0A}, "\n", "\r\n", {0x0D, 0x0A, 0x0D, 0x0A}},
      {{0x00, 0x0A, 0x00, 0x0A}, "\n", "\r\n", {0x00, 0x0D, 0x0A, 0x00, 0x0D, 0x0A}},
      {{0x78, 0x20, 0x0D, 0x0A}, " \r", " ", {0x78, 0x20, 0x0A}},
      {{0x20, 0x20, 0x0D, 0x00, 0x20, 0x0D}, " \r", " ", {0x20, 0x20, 0x00, 0x20}},
      {{0x78, 0x20}, " \r", " ", {0x78, 0x20}},
      {{0x20, 0x78, 0x20}, " \r", " ", {0x20, 0x78, 0x20}},
      {{0x61, 0x61, 0x61}, "aa", "b", {0x62, 0x61}},
      {{0x61}, "a", "aa", {0x61, 0x61}},
      {{0x61, 0x62}, "ab", "", {}},
      {{0x61, 0x62}, "", "x", {0x61, 0x62}},
      {{}, "a", "x", {}},
      // No characters here: the second byte of a double-byte pair matches too.
      {{0xD6, 0x0A}, "\n", "\r\n", {0xD6, 0x0D, 0x0A}},
      {{0x61, 0x00, 0x62}, "\0"sv, "-", {0x61, 0x2D, 0x62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "buffer of " << c.buffer.size() << " bytes, old \"" << c.old << '"');
    EXPECT_EQ(ReplaceBytes(c.buffer, c.old, c.replacement), c.expected);
  }
}

// A buffer without a zero is taken whole, so no terminator is needed.
TEST(BytesToText, TakesTheBytesBeforeTheFirstZero) {
  EXPECT_EQ(BytesToText({0x61, 0x62, 0x00, 0x63}), "ab");
  EXPECT_EQ(BytesToText({0x61, 0x62}), "ab");
  EXPECT_EQ(BytesToText({0x00, 0x61}), "");
  EXPECT_EQ(BytesToText({}), "");
  EXPECT_EQ(BytesToText({0xD6, 0xD0}), "\xD6\xD0");
}

}  // namespace
