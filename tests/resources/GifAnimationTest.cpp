#include "toolkit/GifAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "resources/ResourceIds.h"
#include "tests/resources/Canvas.h"
#include "tests/resources/GifFile.h"
#include "tests/resources/ResourceBytes.h"

namespace {

using toolkit::GifAnimation;

constexpr std::uint32_t kMarker = 0x123456;

ByteBuffer AnimationBytes() {
  const auto bytes = ResourceBytes(MIRABELT_ANIMATION_NAME, RT_RCDATA);
  return ByteBuffer(bytes.begin(), bytes.end());
}

// A small GIF89a whose frames each list their pixels as 2-bit palette indices.
// The LZW data holds only literals, with a clear code before the code width would
// grow, which every decoder must read.
ByteBuffer SmallGif(int width, int height, const std::vector<std::uint32_t>& palette,
                    const std::vector<std::pair<int, std::vector<int>>>& frames) {
  ByteBuffer out = {'G', 'I', 'F', '8', '9', 'a'};
  auto u16 = [&out](int v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
  };
  u16(width);
  u16(height);
  out.insert(out.end(), {0x81, 0, 0});  // global table of 4 entries
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t rgb = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    out.insert(out.end(), {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
  }
  for (const auto& [delay, pixels] : frames) {
    out.insert(out.end(), {0x21, 0xF9, 4, 2 << 2});
    u16(delay);
    out.insert(out.end(), {0, 0, 0x2C});
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    out.push_back(0);
    out.push_back(2);  // minimum code size: codes of 3 bits, clear 4, end 5

    ByteBuffer data;
    unsigned acc = 0;
    int bits = 0;
    auto code = [&](unsigned c) {
      acc |= c << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(acc & 0xFF);
        acc >>= 8;
        bits -= 8;
      }
    };
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (i % 2 == 0) code(4);  // two literals per clear keep the table below 8 codes
      code(pixels[i]);
    }
    code(5);
    if (bits) data.push_back(acc & 0xFF);
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

TEST(GifAnimation, DecodesTheAnimatedPicture) {
  const auto gif = GifAnimation::FromBytes(AnimationBytes());
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->Width(), 640);
  EXPECT_EQ(gif->Height(), 372);
  ASSERT_EQ(gif->FrameCount(), 9);
  for (int i = 0; i < gif->FrameCount(); ++i) EXPECT_EQ(gif->FrameDelayMs(i), 800) << i;
}

// Drawn at its own size, every frame must show exactly the colours the file gives
// it: frame selection, the local colour tables and the byte order all show here.
TEST(GifAnimation, DrawsEachFrameAsTheFileHasIt) {
  const ByteBuffer bytes = AnimationBytes();
  std::string error;
  const auto file = gif::Parse(gif::Bytes(bytes.begin(), bytes.end()), &error);
  ASSERT_TRUE(file) << error;
  const auto gif = GifAnimation::FromBytes(bytes);
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->FrameCount(), static_cast<int>(file->frames.size()));

  const RECT whole{0, 0, 640, 372};
  for (int i = 0; i < gif->FrameCount(); ++i) {
    Canvas canvas(640, 372, kMarker);
    ASSERT_TRUE(canvas.Ok());
    gif->DrawFrame(canvas.Dc(), i, whole);
    int wrong = 0;
    for (int y = 0; y < 372; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (canvas.At(x, y) != gif::ColourAt(*file, file->frames[i], x, y) && wrong++ < 3) {
          ADD_FAILURE() << "frame " << i << " at " << x << "," << y << ": " << std::hex
                        << canvas.At(x, y) << " instead of "
                        << gif::ColourAt(*file, file->frames[i], x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "frame " << i;
  }
}

// The first and the fifth frame drawn the way a picture box draws them, stretched
// into a box of its size: the box is covered edge to edge, nothing outside it is
// touched, and the two frames look different.
TEST(GifAnimation, StretchesFramesToFillTheBox) {
  const auto gif = GifAnimation::FromBytes(AnimationBytes());
  ASSERT_TRUE(gif);
  const RECT box{10, 20, 10 + 133, 20 + 70};
  Canvas first(160, 100, kMarker), fifth(160, 100, kMarker);
  ASSERT_TRUE(first.Ok() && fifth.Ok());
  gif->DrawFrame(first.Dc(), 0, box);
  gif->DrawFrame(fifth.Dc(), 4, box);

  int inside = 0, markedInside = 0, differing = 0, touchedOutside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      if (in) {
        ++inside;
        markedInside += first.At(x, y) == kMarker;
        differing += first.At(x, y) != fifth.At(x, y);
      } else {
        touchedOutside += first.At(x, y) != kMarker;
      }
    }
  }
  EXPECT_EQ(markedInside, 0);
  EXPECT_EQ(touchedOutside, 0);
  EXPECT_GT(differing, inside / 3);
}

TEST(GifAnimation, ReadsColoursAndDelaysOfEachFrame) {
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const ByteBuffer bytes = SmallGif(2, 2, palette, {{10, {0, 1, 2, 3}}, {250, {3, 2, 1, 0}}});
  const auto gif = GifAnimation::FromBytes(bytes);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->Width(), 2);
  EXPECT_EQ(gif->Height(), 2);
  ASSERT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->FrameDelayMs(0), 100);
  EXPECT_EQ(gif->FrameDelayMs(1), 2500);

  const std::vector<std::vector<std::uint32_t>> expected = {
      {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000}};
  for (int f = 0; f < 2; ++f) {
    Canvas canvas(2, 2, kMarker);
    ASSERT_TRUE(canvas.Ok());
    gif->DrawFrame(canvas.Dc(), f, RECT{0, 0, 2, 2});
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(canvas.At(p % 2, p / 2), expected[f][p]) << "frame " << f << " pixel " << p;
    }
  }
}

TEST(GifAnimation, StillPictureIsOneFrame) {
  const ByteBuffer bytes = SmallGif(2, 1, {0x000000, 0xFFFFFF}, {{0, {1, 0}}});
  const auto gif = GifAnimation::FromBytes(bytes);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->FrameCount(), 1);
  EXPECT_EQ(gif->FrameDelayMs(0), 0);
}

TEST(GifAnimation, RefusesWhatIsNoPicture) {
  const ByteBuffer whole = SmallGif(2, 2, {0xFF0000}, {{10, {0, 0, 0, 0}}});
  const struct {
    const char* what;
    ByteBuffer bytes;
  } cases[] = {
      {"nothing", {}},
      {"a signature alone", {'G', 'I', 'F', '8', '9', 'a'}},
      {"the header of a picture", ByteBuffer(whole.begin(), whole.begin() + 10)},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\r', '\n'}},
  };
  for (const auto& c : cases) EXPECT_FALSE(GifAnimation::FromBytes(c.bytes)) << c.what;
}

TEST(GifAnimation, FrameNumbersOutsideThePictureDrawNothing) {
  const auto gif = GifAnimation::FromBytes(SmallGif(2, 2, {0xFF0000}, {{10, {0, 0, 0, 0}}}));
  ASSERT_TRUE(gif);
  for (int frame : {-1, 1, 1000}) {
    Canvas canvas(2, 2, kMarker);
    gif->DrawFrame(canvas.Dc(), frame, RECT{0, 0, 2, 2});
    EXPECT_EQ(canvas.At(0, 0), kMarker) << frame;
    EXPECT_EQ(gif->FrameDelayMs(frame), 0) << frame;
  }
}

TEST(GifAnimation, LoadsFromTheProgramsResources) {
  const auto gif = GifAnimation::FromResource(MIRABELT_ANIMATION_NAME);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->FrameCount(), 9);
  EXPECT_EQ(gif->Width(), 640);
  EXPECT_FALSE(GifAnimation::FromResource("NO_SUCH_PICTURE"));
  EXPECT_FALSE(GifAnimation::FromResource(nullptr));
}

// The three picture boxes each ask for the picture: they must get one decoded copy,
// not three.
TEST(GifAnimation, EveryCallerOfAResourceSharesOneDecodedCopy) {
  const auto first = GifAnimation::FromResource(MIRABELT_ANIMATION_NAME);
  const auto second = GifAnimation::FromResource(MIRABELT_ANIMATION_NAME);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
}

}  // namespace
