/*
 * Builds the main window as one table: its frame, its units with their places and settings, and
 * the handler that each bound event runs. Units are tied together by name: a picture's parent, an
 * event binding and the program's own lookups refer to names in the unit list, so renaming a unit
 * means changing those places too. Nothing is created here; the caller gets the definition by
 * value.
 */
#include "resources/MainWindow.h"

#include "base/Win32.h"
#include "resources/ResourceIds.h"
#include "resources/UnitNames.h"

#include <commdlg.h>

namespace {

using toolkit::UnitKind;
using toolkit::UnitEvent;

// Also the key under which the created event is bound below, so both uses have to stay equal.
constexpr char kWindowName[] = "启动窗口";

// OFN_FILEMUSTEXIST acts in an open dialog and OFN_OVERWRITEPROMPT in a save dialog, so one set of
// flags covers both kinds.
const toolkit::FileDialogSettings kDialogSettings{
    0,  // open dialog
    "", "", "",
    "视频文件（.mp4）|.mp4",
    ".mp4",
    OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
};

const toolkit::PictureBoxSettings kAnimation{MIRABELT_ANIMATION_NAME};
const toolkit::GroupBoxSettings kWhite{RGB(255, 255, 255)};
// The 100 matches the position that a finished stacking run shows.
const toolkit::ProgressBarSettings kProgress{0, 100, 0};

}  // namespace

toolkit::WindowDefinition MainWindowDefinition(const MainWindowHandlers& handlers) {
  // Units stand edge to edge: the bottom label ends at 144 + 40 = 184, where the bar begins, and
  // the bar at 184 + 224 = 408, where the button begins. The pictures stack likewise inside their
  // group box, 9 + 70 = 79 and 79 + 70 = 149, so changing one size means moving its neighbours.
  return {
      kWindowName,
      "Mirabelt  By：Ostrafel",
      50, 50,    // stored, not used: the window opens centred
      489, 256,  // outer size
      /*centred*/ true, /*minimizeBox*/ true, /*maximizeBox*/ false, /*resizable*/ false,
      /*closeOnEscape*/ true, MIRABELT_ICON_NAME,
      {
          // name            kind                   left top  width height parent     shown  tab    caption
          {"标签3",           UnitKind::Label,       144, 176, 40,  32,    "",        true,  false, "进度："},
          {kProgressBarName,  UnitKind::ProgressBar, 184, 176, 224, 32,    "",        true,  false, "", kProgress},
          {"按钮3",           UnitKind::Button,      408, 176, 74,  32,    "",        true,  true,  "开始生成"},
          {kFileDialogName,   UnitKind::FileDialog,  440, 80,  26,  26,    "",        false, false, "", kDialogSettings},
          {kDropTargetName,   UnitKind::DropTarget,  360, 64,  26,  26,    "",        false, false, ""},
          {"按钮2",           UnitKind::Button,      408, 120, 74,  32,    "",        true,  true,  "保存路径"},
          {"按钮1",           UnitKind::Button,      408, 48,  74,  32,    "",        true,  true,  "选择原素材"},
          {"标签2",           UnitKind::Label,       144, 88,  256, 32,    "",        true,  false, "保存路径(若不选择，默认软件根目录)："},
          {kOutputBoxName,    UnitKind::EditBox,     144, 120, 264, 32,    "",        true,  true,  ""},
          {"标签1",           UnitKind::Label,       144, 8,   296, 32,    "",        true,  false, "视频路径（win10可能不支持拖放，请使用按钮选择）："},
          {kSourceBoxName,    UnitKind::EditBox,     144, 48,  264, 32,    "",        true,  true,  ""},
          {"分组框25",        UnitKind::GroupBox,    1,   3,   140, 222,   "",        true,  false, "", kWhite},
          {"图片框10",        UnitKind::PictureBox,  3,   9,   133, 70,    "分组框25", true,  false, "", kAnimation},
          {"图片框11",        UnitKind::PictureBox,  3,   79,  133, 70,    "分组框25", true,  false, "", kAnimation},
          {"图片框12",        UnitKind::PictureBox,  3,   149, 133, 69,    "分组框25", true,  false, "", kAnimation},
      },
      {
          {kWindowName, UnitEvent::Created, handlers.created},
          {"按钮1", UnitEvent::Clicked, handlers.selectSourceClicked},
          {"按钮2", UnitEvent::Clicked, handlers.chooseOutputClicked},
          {"按钮3", UnitEvent::Clicked, handlers.startClicked},
          {kDropTargetName, UnitEvent::FilesDropped, handlers.filesDropped},
      },
  };
}
