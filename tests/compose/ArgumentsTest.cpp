// What FFmpeg receives for what the two boxes hold: the command lines that the job
// builds, split as FFmpeg's Windows build splits them, by CommandLineToArgvW. The job
// runs for real, from real edit boxes, with this program standing in for FFmpeg and
// recording the arguments it was started with.
#include <gtest/gtest.h>

#include "JobTestSupport.h"
#include "base/Win32.h"
#include "compose/Compose.h"
#include "compose/Globals.h"
#include "compose/Refusal.h"
#include <shellapi.h>

namespace {

constexpr DWORD kJobTimeoutMs = 60000;
const std::wstring kGraph = L"[0:v]pad=iw:ih*3[a];[a][1:v]overlay=0:h[b];[b][2:v]overlay=0:h*2";

std::wstring Wide(const Text& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

Text ThisProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// A path of exactly `bytes` bytes, with runs of blanks, one of them right after a
// backslash. ASCII only, so the same characters make its wide form.
Text LongPath(std::size_t bytes, const char* name) {
  Text path = "C:\\mc long\\" + Text(100, 'a') + "\\ " + Text(100, 'b') + "  c\\";
  const Text tail = Text("x ") + name + ".mp4";
  path += Text(bytes - path.size() - tail.size(), 'd') + tail;
  return path;
}

std::wstring AsciiWide(const Text& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct ArgumentCase {
  const char* name;
  Text sourceBox;
  Text outputBox;
  std::wstring source;  // the source argument FFmpeg gets
  std::wstring output;  // the output argument FFmpeg gets
  Refusal refusal;      // None: the job runs FFmpeg, for the probe and the stacking
};

class JobArgumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    record_ = jobtest::ProgramFolder() + "\\job arguments.bin";
    ::DeleteFileA(record_.c_str());
    TranscoderPath = ThisProgram();
    ASSERT_TRUE(::SetEnvironmentVariableA(jobtest::kArgumentsFileVariable, record_.c_str()));
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(jobtest::kArgumentsFileVariable, nullptr);
    ::DeleteFileA(record_.c_str());
  }
  Text record_;
};

TEST_F(JobArgumentsTest, EachPathReachesFfmpegAsOneArgumentOrTheJobStops) {
  const Text longSource = LongPath(285, "source");
  const Text longOutput = LongPath(285, "output");
  ASSERT_EQ(longSource.size(), 285u);
  const ArgumentCase cases[] = {
      {"plain", "C:\\mcargs\\clip.mp4", "C:\\mcargs\\out.mp4", L"C:\\mcargs\\clip.mp4",
       L"C:\\mcargs\\out.mp4", Refusal::None},
      {"blanks", "C:\\mc args\\my clip.mp4", "C:\\mc args\\out dir\\my out.mp4",
       L"C:\\mc args\\my clip.mp4", L"C:\\mc args\\out dir\\my out.mp4", Refusal::None},
      {"runs_of_blanks", "C:\\mc  args\\a   b.mp4", "C:\\mc  args\\c    d.mp4",
       L"C:\\mc  args\\a   b.mp4", L"C:\\mc  args\\c    d.mp4", Refusal::None},
      {"blank_after_backslash", "C:\\mc args\\ clip.mp4", "C:\\mc args\\ out\\  out.mp4",
       L"C:\\mc args\\ clip.mp4", L"C:\\mc args\\ out\\  out.mp4", Refusal::None},
      {"backslashes_before_blank", "C:\\mc args\\\\\\ clip.mp4", "C:\\mc args\\\\ out.mp4",
       L"C:\\mc args\\\\\\ clip.mp4", L"C:\\mc args\\\\ out.mp4", Refusal::None},
      {"trailing_backslash", "C:\\mc args\\my videos\\", "C:\\mc args\\out dir\\",
       L"C:\\mc args\\my videos\\", L"C:\\mc args\\out dir\\", Refusal::None},
      {"trailing_blank", "C:\\mc args\\clip.mp4 ", "C:\\mc args\\out.mp4  ",
       L"C:\\mc args\\clip.mp4 ", L"C:\\mc args\\out.mp4  ", Refusal::None},
      // Explorer's "Copy as path".
      {"pasted_quoted_path", "\"C:\\mc args\\my clip.mp4\"", "\"C:\\mc args\\ out.mp4\"",
       L"C:\\mc args\\my clip.mp4", L"C:\\mc args\\ out.mp4", Refusal::None},
      {"chinese", "C:\\视频 素材\\片段.mp4", "C:\\视频 素材\\三联 输出.mp4",
       L"C:\\视频 素材\\片段.mp4", L"C:\\视频 素材\\三联 输出.mp4", Refusal::None},
      // 運 is DF 5C: its second byte before a blank is no backslash, a real one after it is.
      {"chinese_second_byte_backslash", "C:\\運 动\\運 片段.mp4", "C:\\運\\ 输出.mp4",
       L"C:\\運 动\\運 片段.mp4", L"C:\\運\\ 输出.mp4", Refusal::None},
      {"euro_before_backslash", "C:\\€\\ clip.mp4", "C:\\€\\ out.mp4", L"C:\\€\\ clip.mp4",
       L"C:\\€\\ out.mp4", Refusal::None},
      {"long_path", longSource, longOutput, AsciiWide(longSource), AsciiWide(longOutput),
       Refusal::None},
      {"stray_quote_in_source", "C:\\mc args\\my \"clip\".mp4", "C:\\mc args\\out.mp4", L"", L"",
       Refusal::SourceHoldsForbiddenCharacter},
      {"stray_quote_in_output", "C:\\mc args\\clip.mp4", "C:\\mc args\\out\".mp4", L"", L"",
       Refusal::OutputHoldsForbiddenCharacter},
      // A second output that is the source, and a second input whose file is then
      // overwritten, as typed by a user.
      {"injected_output", "C:\\m\\src20.mp4", "C:\\m\\x.mp4\" \"C:\\M\\SRC20.MP4", L"", L"",
       Refusal::OutputHoldsForbiddenCharacter},
      {"injected_input", "C:\\m\\src4.mp4\" \"C:\\m\\src60.mp4", "C:\\m\\out.mp4", L"", L"",
       Refusal::SourceHoldsForbiddenCharacter},
      {"tab", "C:\\mc args\\clip.mp4", "C:\\mc args\\a\tb.mp4", L"", L"",
       Refusal::OutputHoldsForbiddenCharacter},
      // What a drop of several files puts into the source box.
      {"several_dropped_files", "C:\\a.mp4\r\nC:\\b.mp4\r\n", "C:\\mc args\\out.mp4", L"", L"",
       Refusal::SourceHoldsForbiddenCharacter},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(record_.c_str());
    ASSERT_TRUE(jobtest::SetBoxes(c.sourceBox, c.outputBox));
    Text shown;
    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle,
                                            [&](HWND box) { shown = jobtest::MessageBoxText(box); });
    ASSERT_TRUE(run.ended);

    if (c.refusal != Refusal::None) {
      EXPECT_EQ(run.boxes.size(), 1u);
      EXPECT_EQ(shown, RefusalMessage(c.refusal));
      EXPECT_FALSE(jobtest::Exists(record_)) << "FFmpeg was started";
      continue;
    }
    EXPECT_TRUE(run.boxes.empty()) << shown;
    const auto runs = jobtest::RecordedArguments(record_);
    ASSERT_TRUE(runs.has_value());
    ASSERT_EQ(runs->size(), 2u);
    // The command lines begin with a blank: the program's own name comes out empty.
    EXPECT_EQ(runs->at(0), (jobtest::Arguments{L"", L"-i", c.source}));
    EXPECT_EQ(runs->at(1), (jobtest::Arguments{L"", L"-y", L"-i", c.source, L"-i", c.source, L"-i",
                                               c.source, L"-filter_complex", kGraph, c.output}));
  }
}

// Texts that the job refuses still make one argument each: the quoting itself never
// lets a quote or a tab through.
TEST(QuoteBlanksSplitTest, AnyTextSplitsBackWhole) {
  const Text texts[] = {
      "a\"b",          "a\\\"b",      "a\\\\\"b",           "\"",          "\"\"",
      "a\\\"",         "\" \"",       "a\\ \"b\\ \"",       "a\tb",        "\t a\\\t",
      "運\"運 ",       "C:\\m\\x.mp4\" \"C:\\M\\SRC20.MP4",   "\\\\\\ \\\\",
  };
  for (const Text& text : texts) {
    SCOPED_TRACE(text);
    const std::wstring line = Wide(" -i " + QuoteBlanks(text));
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(arguments, nullptr);
    const jobtest::Arguments split(arguments, arguments + count);
    ::LocalFree(arguments);
    EXPECT_EQ(split, (jobtest::Arguments{L"", L"-i", Wide(text)}));
  }
}

}  // namespace
