// Texts and byte buffers as the rest of the program passes them around.
//
// A Text is a std::string of bytes in the ANSI code page (936 for the program's own
// texts) that never holds a zero byte; the empty string doubles as the absent text.
// Lengths and positions are in bytes, positions count from 1, and a search that
// finds nothing gives -1. The searches walk by characters under the double-byte
// rule: a byte of 0x80 or above and the byte after it form one character.
//
// A ByteBuffer holds raw bytes, zero bytes included (what a pipe read gives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Text = std::string;
using ByteBuffer = std::vector<std::uint8_t>;

// A new text made of the pieces, left to right, each read up to its zero byte.
Text JoinTexts(std::initializer_list<std::string_view> pieces);

// -1, 0 or 1 by the first differing byte, compared as unsigned values.
int CompareTexts(std::string_view a, std::string_view b);

int TextLength(std::string_view text);

// The part of `text` between the markers; an argument not given takes its default
// (empty markers, forward, no adjustments). Forward: from behind the first left marker
// up to the first right marker after it. Reverse: up to the first right marker of the
// whole text, from behind the last left marker that ends before it. An empty marker
// stands for the start or the end of the text; a marker not found gives the empty text.
// The adjustments then move the first and the past-the-end position.
Text TextBetween(std::string_view text, std::optional<std::string_view> left = std::nullopt,
                 std::optional<std::string_view> right = std::nullopt,
                 std::optional<bool> reverse = std::nullopt,
                 std::optional<std::int32_t> startAdjust = std::nullopt,
                 std::optional<std::int32_t> endAdjust = std::nullopt);

Text TextLeft(std::string_view text, int n);
Text TextRight(std::string_view text, int n);
Text TextMid(std::string_view text, int start, int n);

// The first occurrence that begins at or after `start` (the whole text when not given).
int FindText(std::string_view text, std::string_view search,
             std::optional<int> start = std::nullopt);
// The last occurrence that ends before `start` (the whole text when not given).
int FindTextReverse(std::string_view text, std::string_view search,
                    std::optional<int> start = std::nullopt);

// Every occurrence of `old` replaced by `replacement`; no replacement removes them.
Text ReplaceText(std::string_view text, std::string_view old,
                 std::optional<std::string_view> replacement = std::nullopt);

// Without leading and trailing blanks (0x20) and full-width blanks (A1 A1).
Text TrimBlanks(std::string_view text);

Text BlankText(int n);

std::int32_t TextToInt(std::string_view text);

// Rounded to `decimals` places, halves away from zero.
double RoundTo(double x, int decimals);

ByteBuffer ZeroBytes(int n);
ByteBuffer BytesLeft(const ByteBuffer& buffer, int n);
ByteBuffer ReplaceBytes(const ByteBuffer& buffer, std::string_view old, std::string_view replacement);
Text BytesToText(const ByteBuffer& buffer);
