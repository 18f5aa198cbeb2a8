// The animated picture as the executable carries it, checked block by block.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "resources/ResourceIds.h"
#include "tests/resources/GifFile.h"
#include "tests/resources/ResourceBytes.h"

namespace {

// The function-local static reads the resource on the first call only, and the returned reference
// stays valid for the rest of the run, so the tests below share one copy of the bytes.
const gif::Bytes& Animation() {
  static const gif::Bytes bytes = ResourceBytes(MIRABELT_ANIMATION_NAME, RT_RCDATA);
  return bytes;
}

TEST(AnimationFile, HasTheExactSizeAndPictureLayout) {
  const gif::Bytes& bytes = Animation();
  ASSERT_EQ(bytes.size(), 911001u);
  std::string error;
  const auto file = gif::Parse(bytes, &error);
  ASSERT_TRUE(file) << error;

  EXPECT_EQ(file->signature, "GIF89a");
  EXPECT_EQ(file->width, 640);
  EXPECT_EQ(file->height, 372);
  EXPECT_EQ(file->globalTable.size(), 256u);
  ASSERT_TRUE(file->loopCount.has_value()) << "no NETSCAPE2.0 loop block";
  EXPECT_EQ(*file->loopCount, 0) << "0 loops forever";
  EXPECT_TRUE(file->endsWithTrailer);

  ASSERT_EQ(file->frames.size(), 9u);
  for (size_t i = 0; i < file->frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const gif::Frame& f = file->frames[i];
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 372);
    EXPECT_FALSE(f.interlaced);
    // Only the first frame leans on the global table; the other eight bring 256 colours of their
    // own.
    EXPECT_EQ(f.localTable.size(), i == 0 ? 0u : 256u);
    ASSERT_TRUE(f.hasControl);
    // Hundredths of a second: 80 is the 800 ms that GifAnimation must report for the same frames.
    EXPECT_EQ(f.delayHundredths, 80);
    EXPECT_EQ(f.disposal, 2);
    EXPECT_FALSE(f.transparent);
  }
}

TEST(AnimationFile, FramesShowDifferentPictures) {
  std::string error;
  const auto file = gif::Parse(Animation(), &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->frames.size(), 9u);
  for (size_t i = 0; i < file->frames.size(); ++i) {
    const gif::Frame& a = file->frames[i];
    // The modulo closes the circle: at i = 8 the last frame is compared with the first, the pair
    // seen when the animation loops.
    const gif::Frame& b = file->frames[(i + 1) % file->frames.size()];
    int differing = 0;
    for (int y = 0; y < a.height; y += 2) {
      for (int x = 0; x < a.width; x += 2) {
        differing += gif::ColourAt(*file, a, x, y) != gif::ColourAt(*file, b, x, y);
      }
    }
    // Sampled every other pixel both ways: a quarter of the picture.
    EXPECT_GT(differing, 640 * 372 / 4 / 3) << "frames " << i + 1 << " and " << (i + 1) % 9 + 1;
  }
}

// Guards against a stale copy: the script's output in the build folder is what
// the resource script embedded.
TEST(AnimationFile, EmbeddedCopyIsTheGeneratedFile) {
  std::ifstream in(MIRABELT_ANIMATION_FILE, std::ios::binary);
  ASSERT_TRUE(in) << "cannot open " << MIRABELT_ANIMATION_FILE;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const gif::Bytes onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(onDisk == Animation());
}

}  // namespace
