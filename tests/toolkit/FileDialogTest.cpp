// The filter text as the Windows dialog is given it.
#include <string>

#include <gtest/gtest.h>

#include "base/Win32.h"
#include "toolkit/Units.h"

#include <commdlg.h>

namespace {

using namespace std::string_literals;

struct FilterCase {
  const char* what;
  std::string filter;
  std::string expected;
};

class DialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DialogFilterTest, SeparatorsBecomeZeroBytesAndTheListEndsTwice) {
  EXPECT_EQ(toolkit::DialogFilter(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, DialogFilterTest,
    ::testing::Values(
        FilterCase{"DescriptionAlone", "所有视频格式", "所有视频格式\0\0"s},
        FilterCase{"OnePair", "视频文件（.mp4）|.mp4", "视频文件（.mp4）\0.mp4\0\0"s},
        FilterCase{"AlreadyEnded", "a|*.a||", "a\0*.a\0\0"s},
        FilterCase{"TwoPairs", "a|*.a|b|*.b", "a\0*.a\0b\0*.b\0\0"s},
        FilterCase{"Empty", "", "\0\0"s},
        // 億 is 83 7C in code page 936: its second byte is no separator.
        FilterCase{"TrailByteLikeASeparator", "億|*.mp4", "億\0*.mp4\0\0"s}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// Wine's save dialog takes a new name even with OFN_FILEMUSTEXIST, Windows' does not:
// the flags themselves must show that only the open dialog insists on an existing file.
struct FlagsCase {
  int kind;
  unsigned long expected;
};

class DialogFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(DialogFlagsTest, OnlyTheOpenDialogWantsAnExistingFile) {
  toolkit::FileDialog unit("通用对话框1");
  unit.SetFlags(OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
  unit.SetDialogKind(GetParam().kind);
  EXPECT_EQ(toolkit::DialogFlags(unit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogFlagsTest,
    ::testing::Values(FlagsCase{0, 0x100E},
                      FlagsCase{1, OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY}));

}  // namespace
