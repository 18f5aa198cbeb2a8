// The main window's handlers on the real window definition, in-process: the creation
// event, drops delivered to the registered drop target, and the two file dialogs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Handlers.h"
#include "compose/Globals.h"
#include "tests/toolkit/DataObject.h"
#include "tests/toolkit/DialogDriver.h"
#include "tests/toolkit/TestWindow.h"
#include "toolkit/Form.h"
#include "toolkit/Units.h"

namespace {

using testdialog::Action;
using testdialog::AfterOk;
using testdialog::DialogDriver;

toolkit::EditBox* Box(const char* name) { return toolkit::FindUnitAs<toolkit::EditBox>(name); }
toolkit::DropTarget* DropUnit() { return toolkit::FindUnitAs<toolkit::DropTarget>("拖放对象1"); }

// Loads the program's real window anew for each test, so unit contents and dialog file names do
// not carry over through the form. A failed load ends the test before its body runs.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = toolkit::LoadWindow(ProgramWindow());
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override { testwindow::Close(form_); }

  // The click is sent, not posted, so it returns once the button's handler is done. When that
  // handler opens a file dialog, this call blocks until the dialog closes; a DialogDriver must
  // therefore exist before the click, or nothing would close the dialog.
  void Click(const char* button) {
    ::SendMessageA(toolkit::FindUnit(button)->Handle(), BM_CLICK, 0, 0);
  }

  toolkit::Form* form_ = nullptr;
};

// What the creation handler left behind at the moment it returned.
struct AtCreation {
  Text transcoderPath;
  // This flag and the next start as the opposite of what the test expects, so a handler that did
  // not run cannot pass unnoticed.
  bool windowVisible = true;
  bool dropRegistered = false;
};
AtCreation gAtCreation;

// Takes the place of the creation handler in the test below. It runs the real handler first and
// then records the state at once, because by the time LoadWindow returns the window is already
// shown. The record is a global since a handler takes no arguments.
void CreatedAndRecorded() {
  OnMainWindowCreated();
  gAtCreation.transcoderPath = TranscoderPath;
  gAtCreation.windowVisible = ::IsWindowVisible(toolkit::MainWindowHandle()) != 0;
  gAtCreation.dropRegistered = DropUnit() && DropUnit()->ComTarget() != nullptr;
}

TEST(MainWindowCreationTest, TranscoderPathAndDropAreaAreSetBeforeTheWindowShows) {
  // A copy, so that the exchanged handler stays within this test.
  toolkit::WindowDefinition definition = ProgramWindow();
  for (auto& binding : definition.bindings) {
    if (binding.event == toolkit::UnitEvent::Created) binding.handler = CreatedAndRecorded;
  }
  // Other tests load the same window and may have set the path already; cleared, it can only come
  // from this load.
  TranscoderPath.clear();
  gAtCreation = {};
  toolkit::Form* form = toolkit::LoadWindow(definition);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(gAtCreation.transcoderPath, "C:\\video.dll");
  EXPECT_FALSE(gAtCreation.windowVisible);
  EXPECT_TRUE(gAtCreation.dropRegistered);
  EXPECT_TRUE(::IsWindowVisible(form->Handle()));
  testwindow::Close(form);
}

// The unit is already registered on the form by the time the window is loaded, so a further
// registration must report failure, even for the same window.
TEST_F(MainWindowTest, DropTargetTakesOneWindowOnly) {
  ASSERT_NE(DropUnit()->ComTarget(), nullptr);
  EXPECT_EQ(DropUnit()->Handle(), form_->Handle());
  EXPECT_FALSE(toolkit::RegisterDropTarget(*DropUnit(), form_->Handle()));
}

struct DropCase {
  const char* what;
  std::vector<std::wstring> paths;
  Text expected;
};

class FileDropTest : public MainWindowTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(FileDropTest, PutsExactlyThePathsIntoTheSourceBox) {
  // The old text shows that a drop replaces the content instead of adding to it; the text in the
  // other box shows that a drop leaves that one alone.
  Box("编辑框_原文件")->SetContent("typed by hand");
  Box("编辑框_生成文件")->SetContent("D:\\out.mp4");
  IDataObject* data = testdrop::MakeFileDrop(GetParam().paths);
  IDropTarget* target = DropUnit()->ComTarget();
  ASSERT_NE(target, nullptr);
  // The effect goes both ways: the source's offers go in and the target's choice comes out. With
  // all three offered, the answer must be copy alone.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, {10, 10}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // DragEnter has overwritten the offers with its answer, so they are set again for the drop.
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  EXPECT_EQ(target->Drop(data, 0, {10, 10}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // Gives back the reference that MakeFileDrop returned.
  data->Release();
  EXPECT_EQ(Box("编辑框_原文件")->Content(), GetParam().expected);
  EXPECT_EQ(Box("编辑框_生成文件")->Content(), "D:\\out.mp4");
}

// A single path arrives without a line break, while with two paths each one, the last included, is
// followed by CR LF. The Chinese path goes in as wide characters and must come out as the narrow
// text that the box holds.
INSTANTIATE_TEST_SUITE_P(
    Drops, FileDropTest,
    ::testing::Values(
        DropCase{"OneFileWithABlank", {L"D:\\v\\a b.mp4"}, "D:\\v\\a b.mp4"},
        DropCase{"TwoFiles", {L"D:\\v\\a.mp4", L"D:\\v\\b.mp4"}, "D:\\v\\a.mp4\r\nD:\\v\\b.mp4\r\n"},
        DropCase{"ChineseNameInTheAnsiCodePage", {L"D:\\\u89c6\u9891\\\u7247.mp4"}, "D:\\视频\\片.mp4"},
        DropCase{"AFolder", {L"C:\\windows"}, "C:\\windows"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.what); });

// The refusal is told through the effect, which turns from copy to none, while DragEnter itself
// still returns S_OK. Drop is called all the same, to show that the target refuses there too and
// does not rely on the source to stop.
TEST_F(MainWindowTest, TextIsRefusedAndChangesNothing) {
  Box("编辑框_原文件")->SetContent("typed by hand");
  IDataObject* data = testdrop::MakeTextDrop("http://example.org/a.mp4");
  IDropTarget* target = DropUnit()->ComTarget();
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, {10, 10}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  target->Drop(data, 0, {10, 10}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  data->Release();
  EXPECT_EQ(Box("编辑框_原文件")->Content(), "typed by hand");
}

// A source that only offers to move would delete the file once we took it.
TEST_F(MainWindowTest, AMoveIsNeverAccepted) {
  IDataObject* data = testdrop::MakeFileDrop({L"D:\\v\\a.mp4"});
  IDropTarget* target = DropUnit()->ComTarget();
  DWORD effect = DROPEFFECT_MOVE;
  target->DragEnter(data, MK_LBUTTON, {10, 10}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // Ends the drag without a drop, as OLE does when the pointer leaves the window.
  target->DragLeave();
  data->Release();
}

// The C: drive of the test's own Wine prefix, where the dialogs may look.
std::string MakeFile(const char* name) {
  std::string path = std::string("C:\\mirabelt-dialog-test\\") + name;
  ::CreateDirectoryA("C:\\mirabelt-dialog-test", nullptr);
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return path;
}

// Cancel does not leave the box as it was: the handler still writes the dialog's file name into
// it, and that is empty before the first choice.
TEST_F(MainWindowTest, CancelBeforeAnyChoiceEmptiesTheBox) {
  Box("编辑框_原文件")->SetContent("typed by hand");
  DialogDriver driver(Action::Cancel);
  Click("按钮1");
  // Finish joins the driver's thread, so the record is complete and no longer written to when it
  // is read.
  auto seen = driver.Finish();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.title, "请选择要编辑的素材");
  EXPECT_EQ(seen.fileNameField, "");
  EXPECT_EQ(Box("编辑框_原文件")->Content(), "");
}

// Both buttons share one remembered file name. The source confirmed in the first dialog is
// proposed by the second, and cancelling the second writes that same name into the output box.
TEST_F(MainWindowTest, AConfirmedSourceCarriesOverToTheSaveDialog) {
  std::string source = MakeFile("a.mp4");
  DialogDriver open(Action::ConfirmTyped, source);
  Click("按钮1");
  auto seenOpen = open.Finish();
  ASSERT_TRUE(seenOpen.found);
  EXPECT_EQ(seenOpen.afterOk, AfterOk::Closed);
  EXPECT_EQ(Box("编辑框_原文件")->Content(), source);

  Box("编辑框_生成文件")->SetContent("typed by hand");
  DialogDriver save(Action::Cancel);
  Click("按钮2");
  auto seenSave = save.Finish();
  ASSERT_TRUE(seenSave.found);
  EXPECT_EQ(seenSave.title, "请选择路径并输入保存的文件名");
  // The dialog may show the whole path or just "a.mp4", and both are part of source. An empty
  // field would be found as well, at position 0, so the next check rules it out.
  EXPECT_NE(source.find(seenSave.fileNameField), std::string::npos) << seenSave.fileNameField;
  EXPECT_FALSE(seenSave.fileNameField.empty());
  EXPECT_EQ(Box("编辑框_生成文件")->Content(), source);
}

struct SaveCase {
  const char* what;
  const char* typed;
  const char* expected;
};

class SaveDialogTest : public MainWindowTest, public ::testing::WithParamInterface<SaveCase> {};

// The file is removed beforehand, or the dialog would ask about overwriting and not close. It is
// the expected name that counts: for "plain" the file in the way would be plain.mp4.
TEST_P(SaveDialogTest, TakesANewFileName) {
  ::CreateDirectoryA("C:\\mirabelt-dialog-test", nullptr);
  ::DeleteFileA(GetParam().expected);
  DialogDriver save(Action::ConfirmTyped, GetParam().typed);
  Click("按钮2");
  auto seen = save.Finish();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.afterOk, AfterOk::Closed);
  EXPECT_EQ(Box("编辑框_生成文件")->Content(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveDialogTest,
    ::testing::Values(SaveCase{"WithItsExtension", "C:\\mirabelt-dialog-test\\new.mp4",
                               "C:\\mirabelt-dialog-test\\new.mp4"},
                      SaveCase{"DefaultExtensionAdded", "C:\\mirabelt-dialog-test\\plain",
                               "C:\\mirabelt-dialog-test\\plain.mp4"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.what); });

struct RefusedCase {
  const char* what;
  const char* button;
  const char* box;
  const char* name;  // of the file typed, in the test folder
  bool exists;
  // In the order in which the driver tries the ids, where IDYES comes before IDNO; the vectors are
  // compared element by element.
  std::vector<int> questionButtons;
};

class RefusedNameTest : public MainWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

// OK on a name that the dialog's settings stop: the save dialog asks before it
// overwrites a file (answered No), the open dialog says that the file is missing.
// Either way the dialog keeps its file name, and the box gets that: still empty.
TEST_P(RefusedNameTest, DialogAsksAboutTheFileAndKeepsItsName) {
  const RefusedCase& c = GetParam();
  std::string path = std::string("C:\\mirabelt-dialog-test\\") + c.name;
  // The file is made or removed for each case, so leftovers of earlier runs do not matter.
  if (c.exists) {
    MakeFile(c.name);
  } else {
    ::DeleteFileA(path.c_str());
  }
  DialogDriver driver(Action::ConfirmTyped, path);
  Click(c.button);
  auto seen = driver.Finish();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.afterOk, AfterOk::Asked);
  // Yes and No ask whether to overwrite; OK alone tells of a missing file.
  EXPECT_EQ(seen.questionButtons, c.questionButtons) << seen.question;
  EXPECT_EQ(Box(c.box)->Content(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(RefusedCase{"SaveOverAnExistingFile", "按钮2", "编辑框_生成文件", "exists.mp4",
                                  true, {IDYES, IDNO}},
                      RefusedCase{"OpenAMissingFile", "按钮1", "编辑框_原文件", "missing.mp4", false,
                                  {IDOK}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

TEST_F(MainWindowTest, WindowAndUnitsUseTheDefaultGuiFontAndTheProgramIcon) {
  // A stock object has one fixed handle, so comparing handles is enough to tell that the same font
  // is in use.
  HFONT guiFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(form_->Handle(), WM_GETFONT, 0, 0)), guiFont);
  for (const char* name : {"标签1", "标签2", "标签3", "按钮1", "按钮2", "按钮3", "编辑框_原文件",
                           "编辑框_生成文件", "进度条1"}) {
    EXPECT_EQ(reinterpret_cast<HFONT>(
                  ::SendMessageA(toolkit::FindUnit(name)->Handle(), WM_GETFONT, 0, 0)),
              guiFont)
        << name;
  }
  // WM_GETICON gives 0 when the window has no icon of that size set.
  EXPECT_NE(::SendMessageA(form_->Handle(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageA(form_->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
