#include "compose/Job.h"

#include "compose/Compose.h"
#include "compose/Globals.h"
#include "compose/SameFile.h"
#include "runner/ConsoleRunner.h"
#include "toolkit/Units.h"

namespace {

constexpr char kSourceBoxName[] = "编辑框_原文件";
constexpr char kOutputBoxName[] = "编辑框_生成文件";

constexpr char kSameFileTitle[] = "无法生成";
constexpr char kSameFileMessage[] =
    "保存路径指向的就是原素材文件本身。生成时会覆盖这个文件，原素材将会丢失，所以没有开始生成。\r\n"
    "请换一个保存路径或文件名后再试。";

Text BoxContent(const char* name) {
  const auto* box = toolkit::FindUnitAs<toolkit::EditBox>(name);
  return box ? box->Content() : Text();
}

// The folder FFmpeg starts in, which is where it resolves relative paths.
Text ChildFolder() { return TextLeft(TranscoderPath, FindTextReverse(TranscoderPath, "\\")); }

void TellSameFile() {
  ::MessageBoxA(toolkit::MainWindowHandle(), kSameFileMessage, kSameFileTitle,
                MB_OK | MB_ICONWARNING);
}

}  // namespace

DWORD WINAPI JobThreadRoutine(LPVOID /*parameter*/) {
  RunCompositionJob();
  return 0;
}

void RunCompositionJob() {
  const Text source = BoxContent(kSourceBoxName);
  const Text output = BoxContent(kOutputBoxName);
  // "-y" would have FFmpeg write over the source while it still reads it.
  if (NameSameFile(source, output, ChildFolder())) {
    TellSameFile();
    return;
  }

  const Text quotedSource = QuoteBlanks(source);
  const Text quotedOutput = QuoteBlanks(output);
  SourceDuration = ProbeDuration(quotedSource);

  const Text commandLine = StackingCommandLine(quotedSource, ShortPathIfBlank(quotedOutput));
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, ProgressCallback, nullptr, &collectedOutput);
}

Text ProbeDuration(const Text& quotedSourcePath) {
  const Text commandLine = ProbeCommandLine(ShortPathIfBlank(quotedSourcePath));
  Text collectedOutput;
  RunConsoleCapture(TranscoderPath, commandLine, nullptr, nullptr, &collectedOutput);
  return DurationFromProbeOutput(collectedOutput);
}
