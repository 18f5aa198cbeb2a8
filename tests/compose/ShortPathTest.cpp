// The short form of a path with blanks, on real files and folders of the C: drive.
#include <gtest/gtest.h>

#include "JobTestSupport.h"
#include "compose/Compose.h"
#include "compose/Job.h"

namespace {

const Text kRoot = "C:\\mcshort";
const Text kPlainFolder = kRoot + "\\videos";
const Text kBlankFolder = kRoot + "\\my videos";
// 0x81 0x5C is one double-byte character whose second byte is a backslash.
const Text kTrailBackslashName = "a\x81\x5c" "b.mp4";
const Text kLongName = Text(300, 'x') + ".mp4";

Text LongForm(const Text& path) {
  char buffer[1024] = {};
  const DWORD length = ::GetLongPathNameA(path.c_str(), buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? Text(buffer) : Text();
}

bool SameIgnoringCase(const Text& a, const Text& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) == 0; }

class ShortPathIfBlankTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    jobtest::MakeFolders(kPlainFolder);
    jobtest::MakeFolders(kBlankFolder);
    for (const Text& file : {kPlainFolder + "\\clip.mp4", kPlainFolder + "\\my clip.mp4",
                             kBlankFolder + "\\clip 1.mp4"}) {
      ASSERT_TRUE(jobtest::WriteBytes(file, "x")) << file;
    }
  }
};

enum class Expect {
  Unchanged,         // the path comes back as it was given
  WholeShortened,    // a short form of the whole path, naming the same file or folder
  FolderShortened,   // a short folder followed by the name part as given
};

struct ShortCase {
  const char* name;
  Text path;
  Expect expect;
  Text namePart;  // for FolderShortened
};

TEST_F(ShortPathIfBlankTest, Table) {
  const ShortCase cases[] = {
      {"no_blank", kPlainFolder + "\\clip.mp4", Expect::Unchanged, ""},
      {"blank_in_name", kPlainFolder + "\\my clip.mp4", Expect::WholeShortened, ""},
      {"blank_in_name_no_file", kPlainFolder + "\\my other.mp4", Expect::Unchanged, ""},
      {"blank_in_folder_no_file", kBlankFolder + "\\out.mp4", Expect::FolderShortened, "out.mp4"},
      {"blank_in_folder_no_folder", kRoot + "\\no such\\out.mp4", Expect::Unchanged, ""},
      {"folder_ending_in_backslash", kBlankFolder + "\\", Expect::WholeShortened, ""},
      {"quoted_blank_in_name", QuoteBlanks(kBlankFolder + "\\clip 1.mp4"), Expect::Unchanged, ""},
      {"quoted_blank_in_folder", QuoteBlanks(kBlankFolder + "\\out.mp4"), Expect::Unchanged, ""},
      {"empty", "", Expect::Unchanged, ""},
      // Only a backslash splits; the whole text goes to Windows, and that file is not there.
      {"forward_slashes", "C:/mcshort/my videos/out.mp4", Expect::Unchanged, ""},
      {"long_name_in_blank_folder", kBlankFolder + "\\" + kLongName, Expect::FolderShortened,
       kLongName},
      {"long_name_with_blank", kBlankFolder + "\\x y" + kLongName, Expect::Unchanged, ""},
      {"backslash_as_second_byte", kBlankFolder + "\\" + kTrailBackslashName,
       Expect::FolderShortened, kTrailBackslashName},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Text given = c.path;
    const Text result = ShortPathIfBlank(given);
    EXPECT_EQ(given, c.path);
    switch (c.expect) {
      case Expect::Unchanged:
        EXPECT_EQ(result, c.path);
        break;
      case Expect::WholeShortened:
        EXPECT_NE(result, c.path);
        EXPECT_EQ(result.find(' '), Text::npos) << result;
        EXPECT_TRUE(SameIgnoringCase(LongForm(result), c.path)) << result;
        break;
      case Expect::FolderShortened: {
        ASSERT_GT(result.size(), c.namePart.size()) << result;
        const Text folder = result.substr(0, result.size() - c.namePart.size());
        EXPECT_EQ(result.substr(folder.size()), c.namePart) << result;
        EXPECT_EQ(folder.find(' '), Text::npos) << result;
        EXPECT_EQ(folder.back(), '\\') << result;
        EXPECT_TRUE(SameIgnoringCase(LongForm(folder), kBlankFolder + "\\")) << result;
        break;
      }
    }
  }
}

// Without a backslash the path is relative to the current folder and still shortened.
TEST_F(ShortPathIfBlankTest, NameWithoutFolder) {
  char previous[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryA(kPlainFolder.c_str()));
  const Text existing = ShortPathIfBlank("my clip.mp4");
  const Text missing = ShortPathIfBlank("no clip.mp4");
  ::SetCurrentDirectoryA(previous);

  EXPECT_NE(existing, "my clip.mp4");
  EXPECT_EQ(existing.find(' '), Text::npos) << existing;
  EXPECT_TRUE(SameIgnoringCase(LongForm(existing[1] == ':' ? existing : kPlainFolder + "\\" + existing),
                               kPlainFolder + "\\my clip.mp4"))
      << existing;
  EXPECT_EQ(missing, "no clip.mp4");
}

}  // namespace
