// The main window's handlers for its creation, the two file dialogs and a drop, and
// the window with them bound to its events.
#include "app/Handlers.h"
#include "compose/Globals.h"
#include "resources/MainWindow.h"
#include "resources/UnitNames.h"
#include "toolkit/Units.h"

namespace {

constexpr char kTranscoderPath[] = "C:\\video.dll";

constexpr int kOpenDialog = 0;
constexpr int kSaveDialog = 1;
constexpr char kSourceDialogTitle[] = "请选择要编辑的素材";
constexpr char kSourceDialogFilter[] = "所有视频格式";
constexpr char kOutputDialogTitle[] = "请选择路径并输入保存的文件名";
constexpr char kOutputDialogFilter[] = "视频文件（.mp4）|.mp4";

// Both buttons share the one dialog unit, so a confirmed path carries over from one
// to the other; the box gets the unit's file name whether or not this use confirmed.
void FillFromDialog(int kind, const char* title, const char* filter, const char* box) {
  auto* dialog = toolkit::FindUnitAs<toolkit::FileDialog>(kFileDialogName);
  auto* edit = toolkit::FindUnitAs<toolkit::EditBox>(box);
  if (!dialog || !edit) return;
  dialog->SetDialogKind(kind);
  dialog->SetTitle(title);
  dialog->SetFilter(filter);
  toolkit::ShowFileDialog(*dialog);
  Text fileName = dialog->FileName();
  edit->SetContent(fileName);
}

}  // namespace

void OnMainWindowCreated() {
  TranscoderPath = kTranscoderPath;
  HWND window = toolkit::MainWindowHandle();
  if (auto* target = toolkit::FindUnitAs<toolkit::DropTarget>(kDropTargetName)) {
    toolkit::RegisterDropTarget(*target, window);
  }
}

void OnSelectSourceClicked() {
  FillFromDialog(kOpenDialog, kSourceDialogTitle, kSourceDialogFilter, kSourceBoxName);
}

void OnChooseOutputClicked() {
  FillFromDialog(kSaveDialog, kOutputDialogTitle, kOutputDialogFilter, kOutputBoxName);
}

void OnFilesDropped(const Text& droppedText) {
  if (auto* source = toolkit::FindUnitAs<toolkit::EditBox>(kSourceBoxName)) {
    source->SetContent(droppedText);
  }
}

const toolkit::WindowDefinition& ProgramWindow() {
  static const toolkit::WindowDefinition window = MainWindowDefinition(
      {OnMainWindowCreated, OnSelectSourceClicked, OnChooseOutputClicked, OnStartClicked,
       OnFilesDropped});
  return window;
}
