#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "text/Text.h"

namespace {

// Full-width digits, signs and blanks read as their plain forms. The fold walks by
// characters so that a trail byte is never taken for the start of a full-width form.
std::string FoldFullWidth(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 || i + 1 >= text.size()) {
      folded.push_back(text[i]);
      ++i;
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
      folded.push_back(static_cast<char>(trail - 0x80));
    else if (lead == 0xA1 && trail == 0xA1)
      folded.push_back(' ');
    else
      folded.append(text.substr(i, 2));
    i += 2;
  }
  return folded;
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  std::size_t i = 0;
  while (i < folded.size() && (folded[i] == ' ' || (folded[i] >= '\t' && folded[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';
  // Out-of-range numbers stop at the nearest limit instead of wrapping.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = value * 10 + (folded[i] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

double RoundTo(double x, int decimals) {
  if (x == 0 || std::isnan(x) || std::isinf(x)) return x;
  // Powers of ten by multiplication are exact up to 1e22, whatever the C runtime's pow does.
  double scale = 1;
  for (int i = decimals > 0 ? decimals : -decimals; i > 0; --i) scale *= 10;
  double y = std::fabs(x);
  if (decimals > 0)
    y *= scale;
  else if (decimals < 0)
    y /= scale;
  // The nudge lifts a product such as 0.285 * 100, which double precision puts just
  // short of the half, onto it.
  const double v = y + 1e-12;
  const double whole = std::trunc(v);
  const double r = v - whole >= 0.5 ? whole + 1 : whole;
  double result = r;
  if (decimals > 0)
    result = r / scale;
  else if (decimals < 0)
    result = r * scale;
  return std::copysign(result, x);
}
