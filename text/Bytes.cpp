/*
 * Helpers that build new buffers or text from bytes and leave their input unchanged; counts of
 * zero or less give an empty buffer.
 */
#include <cstring>

#include "text/Text.h"

ByteBuffer ZeroBytes(int n) { return n > 0 ? ByteBuffer(static_cast<std::size_t>(n), 0) : ByteBuffer(); }

ByteBuffer BytesLeft(const ByteBuffer& buffer, int n) {
  if (n <= 0) return ByteBuffer();
  const auto count = static_cast<std::size_t>(n);
  if (count >= buffer.size()) return buffer;
  return ByteBuffer(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
}

// Plain bytes, no characters: a pipe read may end in the middle of one, and zero
// bytes are data here.
ByteBuffer ReplaceBytes(const ByteBuffer& buffer, std::string_view old, std::string_view replacement) {
  if (buffer.empty() || old.empty()) return buffer;
  ByteBuffer result;
  result.reserve(buffer.size());
  const std::uint8_t* const data = buffer.data();
  const std::size_t size = buffer.size();
  std::size_t i = 0;
  while (i < size) {
    // Jumps to the next byte that could start a match; everything before it is copied unchanged.
    const void* hit = std::memchr(data + i, static_cast<unsigned char>(old[0]), size - i);
    if (hit == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    result.insert(result.end(), data + i, data + at);
    // Too few bytes remain for a match here or further on, so the tail is copied after the loop.
    if (size - at < old.size()) {
      i = at;
      break;
    }
    if (std::memcmp(data + at, old.data(), old.size()) == 0) {
      result.insert(result.end(), replacement.begin(), replacement.end());
      // The search resumes behind the match in the input, so inserted bytes are never searched
      // again.
      i = at + old.size();
    } else {
      // Stepping one byte keeps overlapping starts: for "aab" in "aaab", the miss at 0 still leads
      // to the match at 1.
      result.push_back(data[at]);
      i = at + 1;
    }
  }
  result.insert(result.end(), data + i, data + size);
  return result;
}

Text BytesToText(const ByteBuffer& buffer) {
  if (buffer.empty()) return Text();
  const void* zero = std::memchr(buffer.data(), 0, buffer.size());
  const std::size_t length =
      zero == nullptr ? buffer.size() : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - buffer.data());
  return Text(reinterpret_cast<const char*>(buffer.data()), length);
}
