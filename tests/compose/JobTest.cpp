// The composition job end to end: real controls through the toolkit, the real FFmpeg
// for Windows at TranscoderPath, sources made and results checked with Debian's ffmpeg.
#include <gtest/gtest.h>

#include <sstream>

#include "JobTestSupport.h"
#include "compose/Globals.h"
#include "compose/Job.h"
#include "compose/SameFile.h"
#include "toolkit/Units.h"

namespace {

constexpr DWORD kJobTimeoutMs = 60000;

const Text kRoot = "C:\\mc job";
const Text kBlankFolderSource = kRoot + "\\my videos\\clip.mp4";
const Text kBlankNameSource = kRoot + "\\my videos\\my clip.mp4";
const Text kChineseSource = kRoot + "\\视频 素材\\片段.mp4";
const Text kLongSource = kRoot + "\\my videos\\long clip.mp4";
const Text kUnreadableSource = kRoot + "\\my videos\\broken.mp4";
const Text kOutputFolder = kRoot + "\\out dir";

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
  toolkit::FindUnitAs<toolkit::ProgressBar>(jobtest::kProgressBar)->SetPosition(0);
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
    ASSERT_EQ(jobtest::RunUnixScript(
                  MakeSourceCommand(kBlankFolderSource) + MakeSourceCommand(kBlankNameSource) +
                  MakeSourceCommand(kChineseSource) +
                  MakeSourceCommand(kLongSource, "640x360", 20)),
              0);
    ASSERT_TRUE(jobtest::WriteBytes(kUnreadableSource, "this is no video\r\n"));
  }

  void SetUp() override {
    TranscoderPath = jobtest::WindowsFfmpeg();
    ResetBar();
  }
};

struct RunCase {
  const char* name;
  Text source;
  Text output;
};

TEST_F(CompositionJobTest, StacksThreeCopiesOfTheSource) {
  const RunCase cases[] = {
      {"blank_in_source_folder_to_blank_folder", kBlankFolderSource,
       kOutputFolder + "\\stacked.mp4"},
      {"chinese_source_to_blank_name", kChineseSource, kOutputFolder + "\\my stacked.mp4"},
      {"blank_source_name_to_chinese_folder", kBlankNameSource, kRoot + "\\视频 素材\\三联 输出.mp4"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileA(c.output.c_str());
    SourceDuration = "00:09:09";
    jobtest::SetBoxes(c.source, c.output);
    ResetBar();
    jobtest::BarRecorder recorder;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle);

    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(SourceDuration, "00:00:03");
    ExpectRisingToFull(recorder.Writes());
    EXPECT_EQ(recorder.Shown(), 100);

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
  jobtest::SetBoxes(kLongSource, output);
  jobtest::BarRecorder recorder;

  const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle);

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
    jobtest::SetBoxes(c.source, c.output);
    ResetBar();
    jobtest::BarRecorder recorder;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle);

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

struct SameFileCase {
  const char* name;
  Text output;
  Text currentFolder;  // the folder this process stands in meanwhile
};

// The output names the source in another spelling: FFmpeg would write over the file it
// reads. The job starts nothing and says why, in a box owned by the main window.
TEST_F(CompositionJobTest, RefusesToWriteOverTheSource) {
  // In this program's folder, so that a relative path, which FFmpeg resolves against
  // the folder of its executable, can reach it.
  const Text folder = jobtest::ProgramFolder() + "\\mc same";
  const Text source = folder + "\\my clip.mp4";
  jobtest::MakeFolders(folder);
  const auto video = jobtest::ReadBytes(kBlankFolderSource);
  ASSERT_TRUE(video.has_value());
  ASSERT_TRUE(jobtest::WriteBytes(source, *video));
  char shortName[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameA(source.c_str(), shortName, MAX_PATH), 0u);
  Text forward = source;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  Text upper = source;
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));

  const SameFileCase cases[] = {
      {"same_text", source, ""},
      {"other_case", upper, ""},
      {"short_name", shortName, ""},
      {"forward_slashes", forward, ""},
      {"typed_in_quotes", "\"" + source + "\"", ""},
      // Relative to where FFmpeg starts, not to where this process stands.
      {"relative", "mc same\\my clip.mp4", "C:\\"},
      {"relative_with_dots", ".\\mc same\\..\\mc same\\my clip.mp4", "C:\\"},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    if (!c.currentFolder.empty()) ::SetCurrentDirectoryA(c.currentFolder.c_str());
    jobtest::SetBoxes(source, c.output);
    ResetBar();
    jobtest::BarRecorder recorder;
    Text shownText;
    HWND owner = nullptr;

    const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle, [&](HWND box) {
      shownText = jobtest::MessageBoxText(box);
      owner = ::GetWindow(box, GW_OWNER);
    });
    ::SetCurrentDirectoryA(previous);

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(shownText, kSameFileMessage);
    EXPECT_EQ(owner, toolkit::MainWindowHandle());
    EXPECT_TRUE(recorder.Writes().empty());
    EXPECT_TRUE(jobtest::ReadBytes(source) == video) << "the source changed";
  }
}

// Without a file to ask, the full paths decide, ignoring case as the file system does.
TEST_F(CompositionJobTest, RefusesTheSameMissingPathInAnotherCase) {
  const Text missing = kRoot + "\\my videos\\not there.mp4";
  Text upper = missing;
  ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  jobtest::SetBoxes(missing, upper);

  const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.boxes.size(), 1u);
  EXPECT_FALSE(jobtest::Exists(missing));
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
  jobtest::SetBoxes(source, link);

  const auto run = jobtest::RunJobPumping(kJobTimeoutMs, kSameFileTitle);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.boxes.size(), 1u);
  EXPECT_TRUE(jobtest::ReadBytes(source) == video) << "the source changed";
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

TEST(UpdateProgressTest, IsDroppedWhenTheBarIsGone) {
  jobtest::CloseTestWindow();
  ASSERT_EQ(toolkit::FindUnit(jobtest::kProgressBar), nullptr);
  SourceDuration = "00:01:40";
  UpdateProgress("00:00:50");
  ProgressCallback("正常运行", "00:00:50");
}

}  // namespace
