// A strict reader of the GIF block structure, with its own LZW decoder, so the tests
// can check the animated picture byte by byte and compare what GDI+ shows with what
// the file says, independently of any system decoder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gif {

using Bytes = std::vector<std::uint8_t>;
using Palette = std::vector<std::array<std::uint8_t, 3>>;  // RGB

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  Palette localTable;               // empty when the frame has none
  bool hasControl = false;          // a graphic control extension stands before it
  int delayHundredths = 0;
  int disposal = 0;
  bool transparent = false;
  std::vector<std::uint8_t> indices;  // decoded, one per pixel
};

struct File {
  std::string signature;  // "GIF87a" or "GIF89a"
  int width = 0, height = 0;
  Palette globalTable;
  std::optional<int> loopCount;  // from the NETSCAPE2.0 extension
  std::vector<Frame> frames;
  bool endsWithTrailer = false;  // the trailer is the file's very last byte
};

// Empty with a reason in `error` when the structure or a frame's data is broken.
std::optional<File> Parse(const Bytes& bytes, std::string* error);

// The colour of pixel (x, y) of a frame as 0x00RRGGBB, through its own or the global table.
std::uint32_t ColourAt(const File& file, const Frame& frame, int x, int y);

}  // namespace gif
