// The icon, version block and manifest, read back through the calls Windows itself
// uses for them, from this test program (linked with the executable's resources).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/Scoped.h"
#include "resources/ResourceIds.h"
#include "tests/resources/ResourceBytes.h"
#include <commctrl.h>
#include <shlwapi.h>

namespace {

#pragma pack(push, 2)
// Two-byte packing makes this 14 bytes, as stored in the resource. With default alignment the
// struct would be padded to 16, and both the size checks and the memcpy would reach past a single
// entry.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(ProgramIcon, GroupHoldsOne128PixelImageOf32Bits) {
  const auto group = ResourceBytes(MIRABELT_ICON_NAME, RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u + sizeof(IconGroupEntry));
  // The group starts with three little-endian words: reserved, type and count. The count is
  // therefore at bytes 4 and 5, and the entries begin at byte 6.
  const WORD count = group[4] | (group[5] << 8);
  ASSERT_EQ(count, 1);
  IconGroupEntry entry;
  std::memcpy(&entry, group.data() + 6, sizeof entry);
  EXPECT_EQ(entry.width, 128);
  EXPECT_EQ(entry.height, 128);
  EXPECT_EQ(entry.bitCount, 32);

  // The group only describes the image; the pixels are a separate RT_ICON resource, found through
  // the id in the entry.
  const auto image = ResourceBytes(MAKEINTRESOURCEA(entry.id), RT_ICON);
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(header.biWidth, 128);
  EXPECT_EQ(header.biHeight, 256) << "colour and mask, one above the other";
  EXPECT_EQ(header.biBitCount, 32);
}

// Loaded as the window loads it, the icon keeps a real alpha channel: clear corners,
// an opaque middle and soft edges in between.
TEST(ProgramIcon, LoadsAt128PixelsWithAlpha) {
  base::ScopedIcon icon(static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MIRABELT_ICON_NAME, IMAGE_ICON, 128, 128, 0)));
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
  // GetIconInfo creates both bitmaps for the caller, who must delete them. They are wrapped before
  // the next ASSERT, which returns from the test when it fails.
  base::ScopedGdiObject colour(info.hbmColor), mask(info.hbmMask);
  ASSERT_TRUE(colour) << "a colour icon has a colour bitmap";
  BITMAP bitmap{};
  ASSERT_TRUE(GetObjectA(colour.Get(), sizeof bitmap, &bitmap));
  EXPECT_EQ(bitmap.bmWidth, 128);
  EXPECT_EQ(bitmap.bmHeight, 128);

  BITMAPINFO want{};
  want.bmiHeader.biSize = sizeof want.bmiHeader;
  want.bmiHeader.biWidth = 128;
  // Top-down rows, so that pixels[0] is the top-left corner rather than the bottom-left one.
  want.bmiHeader.biHeight = -128;
  want.bmiHeader.biPlanes = 1;
  want.bmiHeader.biBitCount = 32;
  want.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(128 * 128);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, static_cast<HBITMAP>(colour.Get()), 0, 128, pixels.data(),
                             &want, DIB_RGB_COLORS);
  // Released before the row count is asserted, since a failing ASSERT would leave the function
  // with the DC still held.
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(rows, 128);
  int clear = 0, opaque = 0, partial = 0;
  for (std::uint32_t p : pixels) {
    // A 32-bit pixel reads as 0xAARRGGBB here, so the shift leaves only alpha. Each pixel then
    // falls into exactly one of the three counts.
    const unsigned alpha = p >> 24;
    clear += alpha == 0;
    opaque += alpha == 255;
    partial += alpha > 0 && alpha < 255;
  }
  EXPECT_EQ(pixels[0] >> 24, 0u) << "top-left corner";
  // Row 64, column 64 of a picture 128 pixels wide.
  EXPECT_EQ(pixels[64 * 128 + 64] >> 24, 255u) << "middle";
  EXPECT_GT(clear, 0);
  // More than 8192 of the 16384 pixels must be fully opaque.
  EXPECT_GT(opaque, 128 * 128 / 2);
  EXPECT_GT(partial, 0);
}

class VersionBlock : public ::testing::Test {
 protected:
  // Copies the version block of the running test program into block_. A failed ASSERT in SetUp
  // keeps the test body from running, so the tests can query block_ without checking it again.
  void SetUp() override {
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u) << "no version block";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block_.data()));
  }

  // The string value, or empty when there is none.
  std::string String(const char* name) {
    // The table's name is language and code page in hex: 0804, then 04b0, which is 1200 in
    // decimal. It is the same pair that the Translation test expects.
    const std::string query = std::string("\\StringFileInfo\\080404b0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block_.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        !value) {
      return {};
    }
    // The value points into block_, and its length may count the terminating null. strnlen stops
    // at the first null without reading past the reported length, and the result is a copy.
    return std::string(value, strnlen(value, length));
  }

  std::vector<char> block_;
};

TEST_F(VersionBlock, FixedPartNamesVersion1AndAnApplication) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root query "\\" yields the fixed part, again as a pointer into block_ that must not be
  // freed.
  ASSERT_TRUE(VerQueryValueA(block_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof *fixed);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionBlock, TranslationIsChinesePrcInUnicode) {
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // Each translation is a pair of 16-bit words, language then code page, so 4 bytes mean a single
  // pair.
  ASSERT_EQ(length, 4u) << "exactly one language";
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionBlock, StringsOfTheChineseTable) {
  const struct {
    const char* name;
    const char* value;
  } exact[] = {
      {"FileVersion", "1.0.0.0"},
      {"ProductVersion", "1.0.0.0"},
      {"FileDescription", "Mirabelt"},
      {"ProductName", "Mirabelt"},
  };
  for (const auto& e : exact) EXPECT_EQ(String(e.name), e.value) << e.name;
  // These need only mention the name somewhere. A missing string comes back empty and fails here
  // as well.
  for (const char* maker : {"CompanyName", "LegalCopyright", "Comments"}) {
    EXPECT_NE(String(maker).find("Mirabelt"), std::string::npos) << maker << " names no maker";
  }
}

// The attributes of the first <assemblyIdentity .../> element whose text holds `marker`.
std::string IdentityElement(const std::string& manifest, const std::string& marker) {
  for (size_t at = manifest.find("<assemblyIdentity"); at != std::string::npos;
       at = manifest.find("<assemblyIdentity", at + 1)) {
    const size_t end = manifest.find("/>", at);
    // An element that is never closed ends the search, and the result is empty.
    if (end == std::string::npos) break;
    const std::string element = manifest.substr(at, end - at);
    if (element.find(marker) != std::string::npos) return element;
  }
  return {};
}

TEST(Manifest, AsksForCommonControls6OnX86) {
  // ID 1 is the one under which Windows looks for the manifest of an executable.
  const auto bytes = ResourceBytes(MAKEINTRESOURCEA(1), RT_MANIFEST);
  ASSERT_FALSE(bytes.empty());
  const std::string manifest(bytes.begin(), bytes.end());

  const std::string controls =
      IdentityElement(manifest, "name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_FALSE(controls.empty()) << manifest;
  EXPECT_NE(manifest.find("<dependentAssembly>"), std::string::npos);
  // The attributes are looked up in this one element, not in the whole manifest, where the
  // program's own identity could supply some of them.
  for (const char* attribute :
       {"type=\"win32\"", "version=\"6.0.0.0\"", "processorArchitecture=\"x86\"",
        "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""}) {
    EXPECT_NE(controls.find(attribute), std::string::npos) << attribute;
  }

  // The program's own identity comes first in the manifest.
  const std::string own = IdentityElement(manifest, "<assemblyIdentity");
  // The marker is the opening tag itself, so the first element always matches. If the dependency
  // came first, its name would turn up here.
  EXPECT_EQ(own.find("Common-Controls"), std::string::npos);
  EXPECT_NE(own.find("type=\"win32\""), std::string::npos);
  EXPECT_NE(own.find("processorArchitecture=\"x86\""), std::string::npos);
}

// The manifest takes effect: the loader takes the common controls from the side-by-side
// store, version 6, instead of the version 5 in the system folder. (Wine's version 6
// still answers 5 to DllGetVersion, so the folder tells.)
TEST(Manifest, LoadsCommonControls6) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  // This finds only a module that is already loaded and adds no reference, so there is nothing to
  // free.
  HMODULE controls = GetModuleHandleA("comctl32.dll");
  ASSERT_TRUE(controls);
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(controls, path, MAX_PATH), 0u);
  std::string folder(path);
  // Path case can vary, so the comparison is made in lower case. The cast to unsigned char matters
  // because tolower is undefined for negative values.
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The pattern stops after "_6.", so any build of version 6 will do.
  EXPECT_NE(folder.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."),
            std::string::npos)
      << path;
}

#ifdef MIRABELT_PROGRAM_FILE
// What is checked above holds for the program itself only if it was linked with
// the same resources: compare them byte for byte.
TEST(ShippedProgram, CarriesTheseResources) {
  // Mapped as data only: none of the program's code runs and its imports are not loaded, yet its
  // resources can be read.
  base::ScopedModule program(
      LoadLibraryExA(MIRABELT_PROGRAM_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(program) << MIRABELT_PROGRAM_FILE;
  const auto group = ResourceBytes(MIRABELT_ICON_NAME, RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u + sizeof(IconGroupEntry));
  IconGroupEntry entry;
  // The image id comes from this test program's group, and the same id is then looked up in both
  // modules. If the program numbered its icon differently, the group comparison would show it.
  std::memcpy(&entry, group.data() + 6, sizeof entry);

  const struct {
    const char* what;
    LPCSTR name;
    LPCSTR type;
  } resources[] = {
      {"icon group", MIRABELT_ICON_NAME, RT_GROUP_ICON},
      {"icon image", MAKEINTRESOURCEA(entry.id), RT_ICON},
      {"animated picture", MIRABELT_ANIMATION_NAME, RT_RCDATA},
      {"version block", MAKEINTRESOURCEA(1), RT_VERSION},
      {"manifest", MAKEINTRESOURCEA(1), RT_MANIFEST},
  };
  for (const auto& r : resources) {
    const auto shipped = ResourceBytes(r.name, r.type, program.Get());
    // Checked separately because two empty results would compare equal.
    EXPECT_FALSE(shipped.empty()) << r.what << " missing";
    EXPECT_TRUE(shipped == ResourceBytes(r.name, r.type)) << r.what << " differs";
  }
}
#endif

}  // namespace
