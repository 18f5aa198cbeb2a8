// The start button makes sure FFmpeg stands at C:\video.dll, copying it from
// beside the program when needed, and hands the composition to a worker thread.
// Only one job runs at a time: the job and its progress bar share SourceDuration
// and the bar's position without a lock.
#include <cstdint>

#include "app/Handlers.h"
#include "app/RunningJob.h"
#include "app/Settings.h"
#include "resources/UnitNames.h"
#include "toolkit/Files.h"
#include "toolkit/Units.h"
#include "winutil/FileSystem.h"
#include "winutil/TimedMessage.h"

namespace {

constexpr char kTranscoderPlace[] = "C:\\video.dll";
constexpr char kTranscoderBesideProgram[] = "\\video.dll";

constexpr int kProgressMaximum = 100;

constexpr char kMissingFilesTitle[] = "文件不完整";
constexpr char kMissingFilesTextBefore[] = "文件不完整，可前往 ";
constexpr char kMissingFilesTextAfter[] = " 下载";
constexpr std::uint32_t kMissingFilesStyle = 0;
constexpr std::int32_t kMissingFilesTimeoutMs = 10000;

constexpr char kCopyRefusedTitle[] = "无法复制 FFmpeg";
constexpr char kCopyRefusedText[] =
    "无法把 FFmpeg 复制到 C:\\video.dll，所以没有开始生成。\r\n"
    "请以管理员身份运行本程序，或者自行把程序目录中的 video.dll 复制到 C:\\ 下，然后再试。";

constexpr char kJobRunningTitle[] = "正在生成";
constexpr char kJobRunningText[] = "上一个视频还在生成，请等它完成后再点击“开始生成”。";

enum class Transcoder { InPlace, Missing, CopyRefused };

void ResetProgressBar() {
  if (auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(kProgressBarName)) {
    bar->SetPosition(0);
    bar->SetMaximum(kProgressMaximum);
  }
}

Transcoder EnsureTranscoderInPlace() {
  if (winutil::FileExists(kTranscoderPlace)) return Transcoder::InPlace;
  const Text besideProgram = JoinTexts({toolkit::ProgramDirectory(), kTranscoderBesideProgram});
  if (!toolkit::PathExists(besideProgram)) return Transcoder::Missing;
  // An empty read means an empty or unreadable file, or a folder: copied, it would
  // stand at C:\video.dll for this start and every later one.
  const ByteBuffer executable = toolkit::ReadWholeFile(besideProgram);
  if (executable.empty()) return Transcoder::Missing;
  if (toolkit::WriteWholeFile(kTranscoderPlace, executable)) return Transcoder::InPlace;
  // A copy cut short would be taken for FFmpeg just the same.
  ::DeleteFileA(kTranscoderPlace);
  return Transcoder::CopyRefused;
}

void ShowMissingFilesMessage() {
  const Text message = JoinTexts({kMissingFilesTextBefore, DownloadSiteAddress, kMissingFilesTextAfter});
  winutil::ShowTimedMessage(message, kMissingFilesStyle, Text(kMissingFilesTitle),
                            toolkit::MainWindowHandle(), kMissingFilesTimeoutMs);
}

void Tell(const char* text, const char* title, UINT icon) {
  ::MessageBoxA(toolkit::MainWindowHandle(), text, title, MB_OK | icon);
}

}  // namespace

void OnStartClicked() {
  // A second job would share SourceDuration and the bar with the running one.
  if (CompositionJobRunning()) {
    Tell(kJobRunningText, kJobRunningTitle, MB_ICONINFORMATION);
    return;
  }
  ResetProgressBar();
  switch (EnsureTranscoderInPlace()) {
    case Transcoder::InPlace:
      StartCompositionJob();
      return;
    case Transcoder::Missing:
      ShowMissingFilesMessage();
      return;
    case Transcoder::CopyRefused:
      Tell(kCopyRefusedText, kCopyRefusedTitle, MB_ICONWARNING);
      return;
  }
}
