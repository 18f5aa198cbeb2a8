// The composition job end to end: real controls through the toolkit, the real FFmpeg
// for Windows at TranscoderPath, sources made and results checked with Debian's ffmpeg.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "JobTestSupport.h"
#include "compose/Globals.h"
#include "compose/Job.h"
#include "compose/Refusal.h"
#include "toolkit/Units.h"

namespace {

constexpr DWORD kJobTimeoutMs = 60000;

const Text kRoot = "C:\\mc job";
const Text kBlankFolderSource = kRoot + "\\my videos\\clip.mp4";
const Text kBlankNameSource = kRoot + "\\my videos\\my clip.mp4";
const Text kChineseSource = kRoot + "\\视频 素材\\片段.mp4";
const Text kTwentySecondSource = kRoot + "\\my videos\\long clip.mp4";
const Text kUnreadableSource = kRoot + "\\my videos\\broken.mp4";
// A name that starts with a blank: the quote put in before it follows a backslash.
const Text kLeadingBlankSource = kRoot + "\\my videos\\ lead.mp4";
const Text kOutputFolder = kRoot + "\\out dir";
// Longer than MAX_PATH, which the narrow file functions stop at.
const Text kLongFolder = kRoot + "\\long\\" + Text(120, 'a') + "\\" + Text(120, 'b') + " c";
const Text kLongSource = kLongFolder + "\\long source clip.mp4";

// Sources at 25 fps with a sound track.
std::string MakeSourceCommand(const Text& windowsPath, const char* size = "320x180",
                              int seconds = 3) {
  return std::string("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=") + size +
         ":rate=25 -f lavfi -i sine -t " + std::to_string(seconds) +
         " -c:v libx264 -pix_fmt yuv420p -c:a aac '" + jobtest::UnixPath(windowsPath) + "'\n";
}

// The bar never moves back during one run, shows only 0..100 and ends full.
void ExpectRisingToFull(const std::vector<jobtest::BarWrite>& writes) {
  ASSERT_FALSE(writes.empty());
  int previous = 0;
  for (const auto& write : writes) {
    EXPECT_GE(write.sent, 0);
    EXPECT_LE(write.sent, 32767);
    EXPECT_GE(write.shown, previous);
    EXPECT_LE(write.shown, 100);
    previous = write.shown;
  }
  EXPECT_EQ(writes.back().shown, 100);
}

void ResetBar() {
  jobtest::TestWindow();
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(jobtest::kProgressBar);
  ASSERT_NE(bar, nullptr) << "the test window's progress bar is not there";
  bar->SetPosition(0);
}

Text Upper(Text text) {
  ::CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

Text WithForwardSlashes(Text text) {
  for (char& c : text) c = c == '\\' ? '/' : c;
  return text;
}

// The 8.3 form, asked of the wide function that takes paths of any length.
Text ShortForm(const Text& path) {
  wchar_t buffer[1024] = {};
  const DWORD length = ::GetShortPathNameW(jobtest::WidePath(path).c_str(), buffer, 1024);
  if (length == 0 || length >= 1024) return Text();
  std::wstring wide(buffer, length);
  if (wide.rfind(L"\\\\?\\", 0) == 0) wide.erase(0, 4);
  char narrow[1024] = {};
  ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

// Every file of a folder, by name, with its bytes.
std::map<Text, std::string> FolderContents(const Text& folder) {
  std::map<Text, std::string> contents;
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return contents;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    contents[found.cFileName] = jobtest::ReadBytes(folder + "\\" + found.cFileName).value_or("?");
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return contents;
}

struct Measured {
  int width = 0, height = 0;
  double duration = 0, sourceDuration = 0;
  double thirdPsnr[3] = {0, 0, 0};  // the lowest frame PSNR of each third
};

// ffprobe for the sizes and lengths; for each third, the output cropped to it and
// compared frame by frame with the source.
std::optional<Measured> Measure(const Text& output, const Text& source) {
  const std::string out = jobtest::UnixPath(output);
  const std::string src = jobtest::UnixPath(source);
  const std::string result = jobtest::UnixPath(kRoot + "\\measure.txt");
  std::ostringstream script;
  script << "set -e\nr='" << result << "'\n"
         << "/usr/bin/ffprobe -v error -select_streams v:0 -show_entries stream=width,height "
            "-of default=nw=1:nk=1 '" << out << "' > \"$r\"\n"
         << "/usr/bin/ffprobe -v error -show_entries format=duration -of csv=p=0 '" << out
         << "' >> \"$r\"\n"
         << "/usr/bin/ffprobe -v error -show_entries format=duration -of csv=p=0 '" << src
         << "' >> \"$r\"\n"
         << "for k in 0 1 2; do\n"
         << "  /usr/bin/ffmpeg -v error -i '" << out << "' -i '" << src
         << "' -filter_complex \"[0:v]crop=iw:ih/3:0:$k*ih/3[a];[a][1:v]psnr=stats_file=-\" "
            "-f null - | sed -n 's/.*psnr_avg:\\([0-9.inf]*\\).*/\\1/p' | sed 's/inf/999/' | "
            "sort -n | head -n 1 >> \"$r\"\n"
         << "done\n";
  if (jobtest::RunUnixScript(script.str()) != 0) return std::nullopt;
  const auto text = jobtest::ReadBytes(kRoot + "\\measure.txt");
  if (!text) return std::nullopt;
  Measured m;
  std::istringstream in(*text);
  if (!(in >> m.width >> m.height >> m.duration >> m.sourceDuration >> m.thirdPsnr[0] >>
        m.thirdPsnr[1] >> m.thirdPsnr[2])) {
    return std::nullopt;
  }
  return m;
}

class CompositionJobTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    jobtest::MakeFolders(kRoot + "\\my videos");
    jobtest::MakeFolders(kRoot + "\\视频 素材");
    jobtest::MakeFolders(kOutputFolder);
    // CreateDirectoryA stops short of MAX_PATH; the Unix side makes the long folder.
    const std::string longFolder =
        jobtest::UnixPath(kRoot) + "/long/" + Text(120, 'a') + "/" + Text(120, 'b') + " c";
    ASSERT_EQ(jobtest::RunUnixScript(
                  MakeSourceCommand(kBlankFolderSource) + MakeSourceCommand(kBlankNameSource) +
                  MakeSourceCommand(kChineseSource) + MakeSourceCommand(kLeadingBlankSource) +
                  MakeSourceCommand(kTwentySecondSource, "640x360", 20) + "mkdir -p '" +
                  longFolder + "'\n"),
              0);
    ASSERT_TRUE(jobtest::WriteBytes(kUnreadableSource, "this is no video\r\n"));
  }

  void SetUp() override {
    TranscoderPath = jobtest::WindowsFfmpeg();
    ASSERT_NO_FATAL_FAILURE(ResetBar());
  }
};

struct RunCase {
  const char* name;
  Text sourceBox;
  Text outputBox;
  Text source;  // the files those name
  Text output;
};

TEST_F(CompositionJobTest, StacksThreeCopiesOfTheSource) {
  const Text pastedOutput = kOutputFolder + "\\pasted stacked.mp4";
  const Text leadingBlankOutput = kOutputFolder + "\\ lead stacked.mp4";
  const RunCase cases[] = {
      {"blank_in_source_folder_to_blank_folder", kBlankFolderSource,
       kOutputFolder + "\\stacked.mp4", kBlankFolderSource, kOutputFolder + "\\stacked.mp4"},
      {"chinese_source_to_blank_name", kChineseSource, kOutputFolder + "\\my stacked.mp4",
       kChineseSource, kOutputFolder + "\\my stacked.mp4"},
      {"blank_source_name_to_chinese_folder", kBlankNameSource,
       kRoot + "\\视频 素材\\三联 输出.mp4", kBlankNameSource, kRoot + "\\视频 素材\\三联 输出.mp4"},
      // Explorer's "Copy as path", pasted into both boxes.
      {"pasted_quoted_paths_with_blanks", "\"" + kBlankFolderSource + "\"",
       "\"" + pastedOutput + "\"", kBlankFolderSource, pastedOutput},
      {"names_that_start_with_a_blank", kLeadingBlankSource, leadingBlankOutput,
       kLeadingBlankSource, leadingBlankOutput},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(c.output.c_str());
    const auto sourceBefore = jobtest::ReadBytes(c.source);
    ASSERT_TRUE(sourceBefore.has_value());
    SourceDuration = "00:09:09";
    ASSERT_TRUE(jobtest::SetBoxes(c.sourceBox, c.outputBox));
    ASSERT_NO_FATAL_FAILURE(ResetBar());
    jobtest::BarRecorder recorder;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle);

    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(SourceDuration, "00:00:03");
    ExpectRisingToFull(recorder.Writes());
    EXPECT_EQ(recorder.Shown(), 100);
    EXPECT_TRUE(jobtest::ReadBytes(c.source) == sourceBefore) << "the source changed";

    ASSERT_TRUE(jobtest::Exists(c.output));
    const auto measured = Measure(c.output, c.source);
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(measured->width, 320);
    EXPECT_EQ(measured->height, 3 * 180);
    EXPECT_NEAR(measured->duration, measured->sourceDuration, 0.1);
    for (int third = 0; third < 3; ++third) {
      EXPECT_GE(measured->thirdPsnr[third], 30.0) << "third " << third;
    }
  }
}

// A run long enough for FFmpeg to report its play position on the way.
TEST_F(CompositionJobTest, TheBarFollowsThePlayPosition) {
  const Text output = kOutputFolder + "\\long stacked.mp4";
  ::DeleteFileA(output.c_str());
  ASSERT_TRUE(jobtest::SetBoxes(kTwentySecondSource, output));
  jobtest::BarRecorder recorder;

  const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(SourceDuration, "00:00:20");
  ExpectRisingToFull(recorder.Writes());
  int between = 0;
  for (const auto& write : recorder.Writes()) between += write.shown > 0 && write.shown < 100;
  EXPECT_GT(between, 0);
  EXPECT_TRUE(jobtest::Exists(output));
}

enum class Bar { AllZero, OneZero };

struct FailureCase {
  const char* name;
  Text transcoder;  // empty: FFmpeg beside this program
  Text source;
  Text output;
  const char* duration;  // what the probe leaves in SourceDuration
  Bar bar;
};

// Nothing is reported; the job ends, and the bar stays at 0 because every update
// either has no play position or no duration to set it against.
TEST_F(CompositionJobTest, EndsQuietlyWhenNothingCanBeMade) {
  const Text output = kOutputFolder + "\\not made.mp4";
  const FailureCase cases[] = {
      {"empty_source_box", "", "", output, "", Bar::AllZero},
      {"empty_output_box", "", kBlankFolderSource, "", "00:00:03", Bar::AllZero},
      {"unreadable_source", "", kUnreadableSource, output, "", Bar::AllZero},
      // The runner reports the missing program once, with no play position.
      {"no_ffmpeg_no_duration", kRoot + "\\nowhere\\video.dll", kBlankFolderSource, output, "",
       Bar::OneZero},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(output.c_str());
    TranscoderPath = c.transcoder.empty() ? jobtest::WindowsFfmpeg() : c.transcoder;
    SourceDuration = "00:09:09";
    ASSERT_TRUE(jobtest::SetBoxes(c.source, c.output));
    ASSERT_NO_FATAL_FAILURE(ResetBar());
    jobtest::BarRecorder recorder;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle);

    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(SourceDuration, c.duration);
    EXPECT_FALSE(jobtest::Exists(output));
    if (c.bar == Bar::OneZero) {
      EXPECT_EQ(recorder.Writes().size(), 1u);
    }
    ASSERT_FALSE(recorder.Writes().empty());
    for (const auto& write : recorder.Writes()) EXPECT_EQ(write.sent, 0);
    EXPECT_EQ(recorder.Shown(), 0);
  }
}

struct RefusalCase {
  const char* name;
  Text sourceBox;
  Text outputBox;
  Text currentFolder;  // the folder this process stands in meanwhile; empty: unchanged
};

// Runs each case on its source file: the job starts no FFmpeg and says why, in a box
// owned by the main window, and the source keeps every byte.
void ExpectRefused(const std::vector<RefusalCase>& cases, const Text& source, Refusal why) {
  const auto video = jobtest::ReadBytes(source);
  ASSERT_TRUE(video.has_value()) << source;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    if (!c.currentFolder.empty()) ::SetCurrentDirectoryA(c.currentFolder.c_str());
    ASSERT_TRUE(jobtest::SetBoxes(c.sourceBox, c.outputBox));
    ASSERT_NO_FATAL_FAILURE(ResetBar());
    jobtest::BarRecorder recorder;
    Text shownText;
    HWND owner = nullptr;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle, [&](HWND box) {
      shownText = jobtest::MessageBoxText(box);
      owner = ::GetWindow(box, GW_OWNER);
    });
    ::SetCurrentDirectoryA(previous);

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(shownText, RefusalMessage(why));
    EXPECT_EQ(owner, toolkit::MainWindowHandle());
    EXPECT_TRUE(recorder.Writes().empty());
    EXPECT_TRUE(jobtest::ReadBytes(source) == video) << "the source changed";
  }
}

// The output names the source in another spelling: FFmpeg would write over the file it
// reads.
TEST_F(CompositionJobTest, RefusesToWriteOverTheSource) {
  // In this program's folder, so that a relative path, which FFmpeg resolves against
  // the folder of its executable, can reach it.
  const Text folder = jobtest::ProgramFolder() + "\\mc same";
  const Text source = folder + "\\my clip.mp4";
  jobtest::MakeFolders(folder);
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  ASSERT_TRUE(jobtest::WriteBytes(source, *video));
  const Text shortName = ShortForm(source);
  ASSERT_FALSE(shortName.empty());
  const Text programDrive = jobtest::ProgramFolder().substr(0, 2);

  ExpectRefused(
      {
          {"same_text", source, source, ""},
          {"other_case", source, Upper(source), ""},
          {"short_name", source, shortName, ""},
          {"forward_slashes", source, WithForwardSlashes(source), ""},
          {"pasted_in_quotes", source, "\"" + source + "\"", ""},
          // FFmpeg's file protocol takes the prefix off.
          {"file_prefix", source, "file:" + source, ""},
          // Opening a file drops the dots and blanks that end its name.
          {"trailing_dot", source, source + ".", ""},
          {"trailing_blanks", source, source + "  ", ""},
          // Relative to where FFmpeg starts, not to where this process stands.
          {"relative", source, "mc same\\my clip.mp4", "C:\\"},
          {"relative_with_dots", source, ".\\mc same\\..\\mc same\\my clip.mp4", "C:\\"},
          {"relative_on_its_drive", source, programDrive + "mc same\\my clip.mp4", "C:\\"},
          {"relative_source", "mc same\\my clip.mp4", source, "C:\\"},
      },
      source, Refusal::OutputIsSource);
}

TEST_F(CompositionJobTest, RefusesToWriteOverASourceWithALongPath) {
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  ASSERT_GT(kLongSource.size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_TRUE(jobtest::WriteBytes(kLongSource, *video));
  const Text shortName = ShortForm(kLongSource);
  ASSERT_FALSE(shortName.empty());

  ExpectRefused(
      {
          {"same_text", kLongSource, kLongSource, ""},
          {"forward_slashes", kLongSource, WithForwardSlashes(kLongSource), ""},
          {"short_name", kLongSource, shortName, ""},
          {"other_case", kLongSource, Upper(kLongSource), ""},
          {"file_prefix", kLongSource, "file:" + kLongSource, ""},
      },
      kLongSource, Refusal::OutputIsSource);
}

// Two names of one file that differ in more than spelling: a hard link.
TEST_F(CompositionJobTest, RefusesAHardLinkToTheSource) {
  const Text source = kRoot + "\\my videos\\linked.mp4";
  const Text link = kOutputFolder + "\\link to source.mp4";
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  ASSERT_TRUE(jobtest::WriteBytes(source, *video));
  ::DeleteFileA(link.c_str());
  if (!::CreateHardLinkA(link.c_str(), source.c_str(), nullptr)) GTEST_SKIP() << "no hard links";

  ExpectRefused({{"hard_link", source, link, ""}}, source, Refusal::OutputIsSource);
}

// Where FFmpeg would not open the output as one plain file, or where Windows cannot
// say which file an existing output is, nothing shows that the source is safe.
TEST_F(CompositionJobTest, RefusesWhenItCannotTellTheOutputFromTheSource) {
  const Text source = kRoot + "\\my videos\\guarded.mp4";
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  ASSERT_TRUE(jobtest::WriteBytes(source, *video));

  ExpectRefused(
      {
          {"tee_protocol", source, "tee:" + kOutputFolder + "\\copy.mp4|" + source, ""},
          {"md5_protocol", source, "md5:" + source, ""},
          // Not FFmpeg's file protocol, whose name is lower case.
          {"upper_case_file_prefix", source, "FILE:" + source, ""},
          {"source_through_subfile", "subfile,,start,0,end,0,,:" + source, source, ""},
          {"source_through_concat", "concat:" + source + "|" + source, source, ""},
          // FFmpeg takes a last argument with a leading "-" for an option.
          {"output_read_as_an_option", source, "-y", ""},
          // Windows answers neither with the file nor with "not found".
          {"output_windows_cannot_name", source, kRoot + "\\my videos\\a?b.mp4", ""},
      },
      source, Refusal::CannotTellOutputFromSource);
}

// Double quotes typed into a box would have made FFmpeg take a second output that is
// the source, or a second input whose file it then overwrote. No FFmpeg starts, and
// no file of the folder is written, made or changed.
TEST_F(CompositionJobTest, InjectedArgumentsWriteNoFile) {
  const Text folder = "C:\\m";
  jobtest::MakeFolders(folder);
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  for (const char* name : {"src20.mp4", "src4.mp4", "src60.mp4"}) {
    ASSERT_TRUE(jobtest::WriteBytes(folder + "\\" + name, *video));
  }
  ::DeleteFileA((folder + "\\x.mp4").c_str());
  ::DeleteFileA((folder + "\\out.mp4").c_str());
  const auto before = FolderContents(folder);

  ExpectRefused({{"second_output", "C:\\m\\src20.mp4", "C:\\m\\x.mp4\" \"C:\\M\\SRC20.MP4", ""}},
                folder + "\\src20.mp4", Refusal::OutputHoldsForbiddenCharacter);
  ExpectRefused({{"second_input", "C:\\m\\src4.mp4\" \"C:\\m\\src60.mp4", "C:\\m\\out.mp4", ""}},
                folder + "\\src60.mp4", Refusal::SourceHoldsForbiddenCharacter);
  EXPECT_EQ(FolderContents(folder), before);
}

// Playlists and numbered pictures make FFmpeg write files that the user never named,
// beside the output: here one of them would have been the source itself, or a file
// already standing there. No FFmpeg starts, and the folder stays as it was.
TEST_F(CompositionJobTest, RefusesOutputsThatWriteFurtherFiles) {
  const Text folder = kRoot + "\\further";
  jobtest::MakeFolders(folder);
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  // The names FFmpeg 4.1 gives a DASH stream's first segment and an HLS playlist's.
  for (const char* name : {"init-stream0.mp4", "x0.ts", "p1.png"}) {
    ASSERT_TRUE(jobtest::WriteBytes(folder + "\\" + name, *video));
  }
  const auto before = FolderContents(folder);

  ExpectRefused({{"dash", folder + "\\init-stream0.mp4", folder + "\\y.mpd", ""}},
                folder + "\\init-stream0.mp4", Refusal::OutputWritesFurtherFiles);
  ExpectRefused({{"hls", folder + "\\x0.ts", folder + "\\x.m3u8", ""},
                 {"hls_by_file_protocol", folder + "\\x0.ts", "file:" + folder + "\\X.M3U8", ""}},
                folder + "\\x0.ts", Refusal::OutputWritesFurtherFiles);
  ExpectRefused({{"numbered_pictures", kBlankFolderSource, folder + "\\p%d.png", ""}},
                folder + "\\p1.png", Refusal::OutputWritesFurtherFiles);
  EXPECT_EQ(FolderContents(folder), before);
}

// A source that is not there: FFmpeg stops at the input it cannot open before it opens
// its output, so the job may start, and nothing is written.
TEST_F(CompositionJobTest, AMissingSourceWritesNothing) {
  const Text missing = kRoot + "\\my videos\\not there.mp4";
  const Text kept = kOutputFolder + "\\kept.mp4";
  ASSERT_TRUE(jobtest::WriteBytes(kept, "kept bytes"));
  for (const Text& output : {Upper(missing), kept}) {
    SCOPED_TRACE(output);
    ASSERT_TRUE(jobtest::SetBoxes(missing, output));

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kRefusalTitle);

    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(jobtest::Exists(missing));
    EXPECT_EQ(jobtest::ReadBytes(kept), std::optional<std::string>("kept bytes"));
  }
}

struct BarCase {
  const char* playPosition;
  const char* duration;
  int property;  // the position the toolkit keeps
  int shown;     // what the bar shows
};

TEST(UpdateProgressTest, TheBarHoldsThePositionWithinItsRange) {
  const BarCase cases[] = {
      {"00:00:29", "00:01:40", 29, 29},
      {"00:01:30", "00:01:23", 108, 100},
      {"00:00:-5", "00:01:40", 0, 0},
      {"00:00:10", "", 0, 0},
  };
  jobtest::TestWindow();
  auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(jobtest::kProgressBar);
  ASSERT_NE(bar, nullptr) << "the test window's progress bar is not there";
  jobtest::BarRecorder recorder;
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.playPosition);
    bar->SetPosition(50);
    SourceDuration = c.duration;
    UpdateProgress(c.playPosition);
    EXPECT_EQ(bar->Position(), c.property);
    EXPECT_EQ(recorder.Shown(), c.shown);
  }
}

// A fault ends the process at once with a code of its own, rather than waiting for a
// debugger, as Wine's would.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* /*fault*/) { ::ExitProcess(3); }

// After the window has closed, a job's updates have no bar to go to. They are
// dropped, and the process goes on: it ends here by itself, with code 0.
TEST(UpdateProgressDeathTest, IsDroppedWhenTheBarIsGone) {
  jobtest::CloseTestWindow();
  ASSERT_EQ(toolkit::FindUnit(jobtest::kProgressBar), nullptr);
  SourceDuration = "00:01:40";
  EXPECT_EXIT(
      {
        ::SetUnhandledExceptionFilter(EndOnFault);
        UpdateProgress("00:00:50");
        ProgressCallback("正常运行", "00:00:50");
        ::ExitProcess(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
