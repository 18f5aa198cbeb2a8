/*
 * Reads a GIF held in memory into frames of palette indices, giving the tests a reference to hold
 * the drawing code against. Parse walks the blocks with a Reader, joins the sub-blocks of each
 * image and passes them to DecodeLzw; ColourAt then turns a stored index into 0x00RRGGBB. Control
 * data read before an image waits in a pending frame until that image arrives. Broken data ends
 * the parse with nullopt and a message in the error string, which must not be null.
 */
#include "tests/resources/GifFile.h"

#include <cstring>

namespace gif {
namespace {

// A forward cursor over bytes it does not own, so they must outlive it. U8, U16 and Skip do no
// bounds checks: call Has for the full amount first.
class Reader {
 public:
  explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
  bool Has(size_t n) const { return pos_ + n <= bytes_.size(); }
  size_t Pos() const { return pos_; }
  std::uint8_t U8() { return bytes_[pos_++]; }
  int U16() {
    int v = bytes_[pos_] | (bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  void Skip(size_t n) { pos_ += n; }
  const std::uint8_t* Here() const { return bytes_.data() + pos_; }

 private:
  const Bytes& bytes_;
  size_t pos_ = 0;
};

bool ReadTable(Reader& r, int entries, Palette* table) {
  if (!r.Has(entries * 3u)) return false;
  table->resize(entries);
  for (auto& rgb : *table) {
    for (auto& c : rgb) c = r.U8();
  }
  return true;
}

// Concatenated sub-block data up to and including the zero terminator.
bool ReadSubBlocks(Reader& r, Bytes* data) {
  for (;;) {
    if (!r.Has(1)) return false;
    const std::uint8_t n = r.U8();
    if (n == 0) return true;
    if (!r.Has(n)) return false;
    // With a null data the blocks are only stepped over.
    if (data) data->insert(data->end(), r.Here(), r.Here() + n);
    r.Skip(n);
  }
}

// Decodes exactly `pixels` indices; anything short, any bad code, or codes after
// the end code but before the data ends counts as broken.
bool DecodeLzw(const Bytes& data, int minCodeSize, size_t pixels, std::vector<std::uint8_t>* out,
               std::string* error) {
  if (minCodeSize < 2 || minCodeSize > 8) {
    *error = "bad LZW minimum code size";
    return false;
  }
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  // Each code stands for a string stored as a chain: suffix is its last index, prefix the code for
  // the rest, and -1 ends the chain. Codes have at most 12 bits, hence 4096 entries.
  std::vector<int> prefix(4096), suffix(4096), length(4096);
  for (int i = 0; i < clear; ++i) {
    prefix[i] = -1;
    suffix[i] = i;
    length[i] = 1;
  }
  int width = minCodeSize + 1;
  int next = end + 1;
  int previous = -1;
  size_t bitPos = 0;
  const size_t totalBits = data.size() * 8;
  out->clear();
  out->reserve(pixels);
  std::vector<std::uint8_t> string;

  auto emit = [&](int code) {
    string.resize(length[code]);
    // The chain runs from last index to first, so the string is filled from the back.
    for (int c = code, i = length[code] - 1; i >= 0; c = prefix[c], --i) string[i] = suffix[c];
    out->insert(out->end(), string.begin(), string.end());
  };
  auto first = [&](int code) {
    while (prefix[code] >= 0) code = prefix[code];
    return suffix[code];
  };

  for (;;) {
    if (bitPos + width > totalBits) {
      *error = "data ends without the end code";
      return false;
    }
    int code = 0;
    for (int b = 0; b < width; ++b, ++bitPos) {
      // Codes are packed from the lowest bit up and may straddle bytes.
      code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << b;
    }
    if (code == clear) {
      width = minCodeSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0) {
      if (code >= clear) {
        *error = "first code after a clear is not a literal";
        return false;
      }
      emit(code);
    } else {
      // A code equal to next is legal although its entry does not exist yet; it is built just
      // below. Once the table is full, that case is an error too.
      if (code > next || (code == next && next >= 4096)) {
        *error = "code beyond the table";
        return false;
      }
      // The new entry is the previous string plus the first index of the current one. For code ==
      // next, that is the previous string's own first index: with minimum size 2, the codes 4, 1,
      // 6 store entry 6 as "1 1" and give 1 1 1. The entry must be stored before emit reads it.
      const int head = code < next ? first(code) : first(previous);
      if (next < 4096) {
        prefix[next] = previous;
        suffix[next] = head;
        length[next] = length[previous] + 1;
        ++next;
      }
      emit(code);
      // Codes widen as soon as the table reaches the current limit: at width 3, when next becomes
      // 8. At 12 bits the width stays put until a clear code.
      if (next == (1 << width) && width < 12) ++width;
    }
    previous = code;
    // Checked after each code, so bad data cannot grow the output far past the frame.
    if (out->size() > pixels) {
      *error = "more pixels than the frame holds";
      return false;
    }
  }
  if (out->size() != pixels) {
    *error = "frame data holds " + std::to_string(out->size()) + " pixels, not " +
             std::to_string(pixels);
    return false;
  }
  // Only the padding of the last byte may follow the end code.
  if ((bitPos + 7) / 8 != data.size()) {
    *error = "data goes on after the end code";
    return false;
  }
  return true;
}

}  // namespace

std::optional<File> Parse(const Bytes& bytes, std::string* error) {
  Reader r(bytes);
  File file;
  if (!r.Has(13)) {
    *error = "too short for a header";
    return std::nullopt;
  }
  file.signature.assign(reinterpret_cast<const char*>(r.Here()), 6);
  r.Skip(6);
  file.width = r.U16();
  file.height = r.U16();
  const std::uint8_t packed = r.U8();
  r.Skip(2);  // background index, aspect
  // The low three bits give the table size as 2 << n: 0 means 2 entries, 7 means 256.
  if ((packed & 0x80) && !ReadTable(r, 2 << (packed & 7), &file.globalTable)) {
    *error = "global table cut short";
    return std::nullopt;
  }

  Frame pending;
  for (;;) {
    if (!r.Has(1)) {
      *error = "no trailer";
      return std::nullopt;
    }
    const std::uint8_t introducer = r.U8();
    if (introducer == 0x3B) {
      // Bytes after the trailer do not fail the parse; they only leave this flag false.
      file.endsWithTrailer = r.Pos() == bytes.size();
      return file;
    }
    if (introducer == 0x21) {
      // A break from the block loop leads to the shared "cut short" message at the end.
      if (!r.Has(1)) break;
      const std::uint8_t label = r.U8();
      Bytes data;
      if (label == 0xF9) {
        // Six bytes: the block size, which must be 4, then flags, a two-byte delay, the
        // transparent index and the terminator, which ReadSubBlocks consumes.
        if (!r.Has(6) || r.U8() != 4) break;
        const std::uint8_t flags = r.U8();
        pending.hasControl = true;
        pending.disposal = (flags >> 2) & 7;
        pending.transparent = flags & 1;
        pending.delayHundredths = r.U16();
        r.Skip(1);
        if (!ReadSubBlocks(r, nullptr)) break;
      } else if (label == 0xFF) {
        if (!ReadSubBlocks(r, &data)) break;
        // The joined data is the 11-byte name, a 1 and a little-endian loop count. Other
        // application blocks are skipped.
        if (data.size() == 11 + 3 && std::memcmp(data.data(), "NETSCAPE2.0", 11) == 0 &&
            data[11] == 1) {
          file.loopCount = data[12] | (data[13] << 8);
        }
      } else if (!ReadSubBlocks(r, nullptr)) {
        break;
      }
      continue;
    }
    if (introducer != 0x2C) {
      *error = "unknown block " + std::to_string(introducer) + " at " + std::to_string(r.Pos() - 1);
      return std::nullopt;
    }
    if (!r.Has(9)) break;
    Frame frame = pending;
    // Control data applies to one image only, so the next starts from defaults.
    pending = Frame();
    frame.left = r.U16();
    frame.top = r.U16();
    frame.width = r.U16();
    frame.height = r.U16();
    const std::uint8_t flags = r.U8();
    frame.interlaced = flags & 0x40;
    if ((flags & 0x80) && !ReadTable(r, 2 << (flags & 7), &frame.localTable)) break;
    if (!r.Has(1)) break;
    const int minCodeSize = r.U8();
    Bytes data;
    if (!ReadSubBlocks(r, &data)) break;
    std::string why;
    // The cast comes first because 65535 * 65535 would overflow an int.
    if (!DecodeLzw(data, minCodeSize, static_cast<size_t>(frame.width) * frame.height,
                   &frame.indices, &why)) {
      *error = "frame " + std::to_string(file.frames.size() + 1) + ": " + why;
      return std::nullopt;
    }
    file.frames.push_back(std::move(frame));
  }
  *error = "cut short at " + std::to_string(r.Pos());
  return std::nullopt;
}

std::uint32_t ColourAt(const File& file, const Frame& frame, int x, int y) {
  const Palette& table = frame.localTable.empty() ? file.globalTable : frame.localTable;
  // x and y count from the frame's own corner and must lie inside it; nothing is checked here.
  const std::uint8_t index = frame.indices[static_cast<size_t>(y) * frame.width + x];
  // An index past the end of a short table counts as black.
  if (index >= table.size()) return 0;
  const auto& rgb = table[index];
  return (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2];
}

}  // namespace gif
