/*
 * Decides whether a job may start and words a refusal for the user. Checks on the path texts come
 * first, then the comparison of the two files, and the first that fails gives the result. That one
 * value also picks the message shown.
 */
#include "compose/Refusal.h"

#include "base/Win32.h"
#include "compose/PathRules.h"
#include "compose/SameFile.h"
#include "toolkit/Units.h"

const char kRefusalTitle[] = "无法生成";

namespace {

constexpr char kSourceCharacterMessage[] =
    "原素材路径中含有文件名里不允许出现的字符（例如双引号或制表符），所以没有开始生成。\r\n"
    "请检查原素材路径后再试。";
constexpr char kOutputCharacterMessage[] =
    "保存路径中含有文件名里不允许出现的字符（例如双引号或制表符），所以没有开始生成。\r\n"
    "请检查保存路径后再试。";
constexpr char kFurtherFilesMessage[] =
    "按这个保存路径，FFmpeg 还会在旁边另外写出一些文件（播放列表的分段或编号的图片序列），"
    "可能覆盖已有的文件，所以没有开始生成。\r\n"
    "请保存为单个视频文件（例如 .mp4）后再试。";
constexpr char kSameFileMessage[] =
    "保存路径指向的就是原素材文件本身。生成时会覆盖这个文件，原素材将会丢失，所以没有开始生成。\r\n"
    "请换一个保存路径或文件名后再试。";
constexpr char kCannotTellMessage[] =
    "无法确认保存路径指向的不是原素材文件。为了不覆盖原素材，没有开始生成。\r\n"
    "请使用普通的文件路径作为原素材和保存路径后再试。";

}  // namespace

const char* RefusalMessage(Refusal refusal) {
  switch (refusal) {
    case Refusal::SourceHoldsForbiddenCharacter: return kSourceCharacterMessage;
    case Refusal::OutputHoldsForbiddenCharacter: return kOutputCharacterMessage;
    case Refusal::OutputWritesFurtherFiles: return kFurtherFilesMessage;
    case Refusal::OutputIsSource: return kSameFileMessage;
    case Refusal::CannotTellOutputFromSource: return kCannotTellMessage;
    case Refusal::None: break;
  }
  return "";
}

Refusal WhyJobMayNotStart(const Text& source, const Text& output, const Text& childFolder) {
  if (HoldsCharacterNoFileNameMayHold(source)) return Refusal::SourceHoldsForbiddenCharacter;
  if (HoldsCharacterNoFileNameMayHold(output)) return Refusal::OutputHoldsForbiddenCharacter;
  // Judged by the name FFmpeg opens: "file:a.m3u8" is tested as "a.m3u8". An output that is not
  // one file skips this test and goes on to the comparison.
  if (const auto outputFile = FileFfmpegOpens(output);
      outputFile && OutputWritesFurtherFiles(*outputFile)) {
    return Refusal::OutputWritesFurtherFiles;
  }
  // Only a definite Different lets the job start; doubt refuses it too.
  switch (CompareWithSource(source, output, childFolder)) {
    case SameFileAnswer::Different: return Refusal::None;
    case SameFileAnswer::Same: return Refusal::OutputIsSource;
    case SameFileAnswer::CannotTell: return Refusal::CannotTellOutputFromSource;
  }
  // Reached only by a value outside the three enumerators, which counts as doubt.
  return Refusal::CannotTellOutputFromSource;
}

// The job's thread waits in the box, so the job counts as running until the user closes it.
void TellRefusal(Refusal refusal) {
  if (refusal == Refusal::None) return;
  ::MessageBoxA(toolkit::MainWindowHandle(), RefusalMessage(refusal), kRefusalTitle,
                MB_OK | MB_ICONWARNING);
}
