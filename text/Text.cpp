// Text operations. Every text argument is read up to its first zero byte, since what
// follows one is not part of the text (a BlankText buffer that Windows filled, say).
// The searches step by characters under the double-byte rule, so they only see an
// occurrence where a character begins.
#include "text/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Texts are values the callers never check, so a join that gets no memory has no
// result to give: the process ends. In the program the toolkit's allocator reports
// the failure before it gets here.
void ReserveOrDie(Text& text, std::size_t length) {
  try {
    text.reserve(length);
  } catch (...) {
    // bad_alloc, or length_error past max_size: either way the memory is not there.
    std::_Exit(-1);
  }
}

std::string_view UpToZero(std::string_view text) {
  const auto zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Bytes a character takes at `i`: two for a lead byte, one otherwise; a lead byte
// that ends the text stands alone.
std::size_t CharSize(std::string_view text, std::size_t i) {
  return IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

bool MatchesAt(std::string_view text, std::size_t i, std::string_view search) {
  return text.size() - i >= search.size() && text.compare(i, search.size(), search) == 0;
}

// A blank or a full-width blank (A1 A1) at `i`: its size, or 0 when neither.
std::size_t BlankSizeAt(std::string_view text, std::size_t i) {
  if (text[i] == ' ') return 1;
  if (text[i] == '\xA1' && i + 1 < text.size() && text[i + 1] == '\xA1') return 2;
  return 0;
}

// The bytes from 1-based position `start` on, at most `count` of them; positions
// come in wide so that TextBetween's adjustments cannot overflow.
Text MidBytes(std::string_view text, std::int64_t start, std::int64_t count) {
  const auto length = static_cast<std::int64_t>(text.size());
  if (start < 1 || start > length || count <= 0) return Text();
  const std::int64_t available = length - start + 1;
  return Text(text.substr(static_cast<std::size_t>(start - 1),
                          static_cast<std::size_t>(count < available ? count : available)));
}

}  // namespace

Text JoinTexts(std::initializer_list<std::string_view> pieces) {
  std::size_t total = 0;
  for (std::string_view piece : pieces) total += UpToZero(piece).size();
  Text joined;
  ReserveOrDie(joined, total);
  for (std::string_view piece : pieces) joined.append(UpToZero(piece));
  return joined;
}

int CompareTexts(std::string_view a, std::string_view b) {
  a = UpToZero(a);
  b = UpToZero(b);
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  // An absent text may point nowhere, and memcmp wants memory even for no bytes.
  const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (order != 0) return order < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int TextLength(std::string_view text) { return static_cast<int>(UpToZero(text).size()); }

Text TextLeft(std::string_view text, int n) {
  text = UpToZero(text);
  if (n <= 0) return Text();
  return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text TextRight(std::string_view text, int n) {
  text = UpToZero(text);
  if (n <= 0) return Text();
  const auto count = static_cast<std::size_t>(n);
  return Text(count >= text.size() ? text : text.substr(text.size() - count));
}

Text TextMid(std::string_view text, int start, int n) { return MidBytes(UpToZero(text), start, n); }

int FindText(std::string_view text, std::string_view search, std::optional<int> start) {
  text = UpToZero(text);
  search = UpToZero(search);
  const std::size_t from = start && *start > 1 ? static_cast<std::size_t>(*start) - 1 : 0;
  if (from >= text.size()) return -1;
  if (search.empty()) return 1;
  for (std::size_t i = from; text.size() - i >= search.size(); i += CharSize(text, i)) {
    if (MatchesAt(text, i, search)) return static_cast<int>(i + 1);
  }
  return -1;
}

int FindTextReverse(std::string_view text, std::string_view search, std::optional<int> start) {
  text = UpToZero(text);
  search = UpToZero(search);
  // Only occurrences that lie wholly within the first `range` bytes count.
  std::size_t range = text.size();
  if (start) {
    if (*start <= 1)
      range = 0;
    else if (static_cast<std::size_t>(*start) - 1 < text.size())
      range = static_cast<std::size_t>(*start) - 1;
  }
  if (search.empty()) return range > 0 ? 1 : -1;
  int last = -1;
  for (std::size_t i = 0; i < range && range - i >= search.size(); i += CharSize(text, i)) {
    if (MatchesAt(text, i, search)) last = static_cast<int>(i + 1);
  }
  return last;
}

Text ReplaceText(std::string_view text, std::string_view old,
                 std::optional<std::string_view> replacement) {
  text = UpToZero(text);
  old = UpToZero(old);
  const std::string_view with = UpToZero(replacement.value_or(std::string_view()));
  if (text.empty() || old.empty()) return Text(text);
  Text result;
  std::size_t i = 0;
  while (text.size() - i >= old.size()) {
    if (MatchesAt(text, i, old)) {
      result.append(with);
      i += old.size();
    } else {
      const std::size_t size = CharSize(text, i);
      result.append(text.substr(i, size));
      i += size;
    }
  }
  result.append(text.substr(i));
  return result;
}

Text TrimBlanks(std::string_view text) {
  text = UpToZero(text);
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t blank = BlankSizeAt(text, begin);
    if (blank == 0) break;
    begin += blank;
  }
  // The trailing run must be found walking forwards: a blank byte may be the second
  // half of a double-byte character, which only a walk from the front can tell.
  std::size_t end = text.size();
  bool inRun = false;
  for (std::size_t i = begin; i < text.size();) {
    const std::size_t blank = BlankSizeAt(text, i);
    if (blank != 0) {
      if (!inRun) end = i;
      inRun = true;
      i += blank;
    } else {
      inRun = false;
      end = text.size();
      i += CharSize(text, i);
    }
  }
  return Text(text.substr(begin, end - begin));
}

Text BlankText(int n) { return n > 0 ? Text(static_cast<std::size_t>(n), ' ') : Text(); }

Text TextBetween(std::string_view text, std::optional<std::string_view> left,
                 std::optional<std::string_view> right, std::optional<bool> reverse,
                 std::optional<std::int32_t> startAdjust, std::optional<std::int32_t> endAdjust) {
  text = UpToZero(text);
  const std::string_view leftMarker = UpToZero(left.value_or(std::string_view()));
  const std::string_view rightMarker = UpToZero(right.value_or(std::string_view()));
  const std::int64_t pastEnd = static_cast<std::int64_t>(text.size()) + 1;
  std::int64_t start = 1;
  std::int64_t end = pastEnd;

  if (!reverse.value_or(false)) {
    if (!leftMarker.empty()) {
      const int p = FindText(text, leftMarker);
      if (p == -1) return Text();
      start = p + static_cast<std::int64_t>(leftMarker.size());
    }
    if (!rightMarker.empty()) {
      // A start behind the text finds nothing, which is what a left marker at the
      // very end must give.
      const int from = start > pastEnd ? static_cast<int>(pastEnd) : static_cast<int>(start);
      const int q = FindText(text, rightMarker, from);
      if (q == -1) return Text();
      end = q;
    }
  } else {
    if (!rightMarker.empty()) {
      const int q = FindText(text, rightMarker);
      if (q == -1) return Text();
      end = q;
    }
    if (!leftMarker.empty()) {
      const int p = FindTextReverse(text, leftMarker, static_cast<int>(end));
      if (p == -1) return Text();
      start = p + static_cast<std::int64_t>(leftMarker.size());
    }
  }

  const std::int64_t first = start + startAdjust.value_or(0);
  const std::int64_t stop = end + endAdjust.value_or(0);
  return MidBytes(text, first, stop - first);
}
