// A window definition as data: the window's own settings, a table of unit records
// and the event bindings. toolkit::LoadWindow (toolkit/Form.h) builds a window from it.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "text/Text.h"
#include "toolkit/Units.h"

namespace toolkit {

struct ProgressBarSettings {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};

struct FileDialogSettings {
  int kind = 0;  // 0 open, 1 save
  std::string_view title;
  std::string_view fileName;
  std::string_view initialFolder;
  std::string_view filter;  // description|pattern pairs
  std::string_view defaultExtension;  // with its dot, as ".mp4"
  unsigned long flags = 0;  // OFN_* bits
};

struct GroupBoxSettings {
  COLORREF background = RGB(255, 255, 255);
};

struct PictureBoxSettings {
  const char* animation = nullptr;  // RCDATA resource holding a GIF
};

using UnitSettings = std::variant<std::monostate, ProgressBarSettings, FileDialogSettings,
                                  GroupBoxSettings, PictureBoxSettings>;

struct UnitRecord {
  std::string_view name;
  UnitKind kind;
  int left, top, width, height;  // in the parent's client area
  std::string_view parent;       // empty: the window itself
  bool shown;
  bool tabStop;
  std::string_view caption;
  UnitSettings settings = {};
};

enum class UnitEvent { Created, Clicked, FilesDropped };

using EventHandler = std::variant<void (*)(), void (*)(const Text&)>;

struct EventBinding {
  std::string_view unit;  // the window's own name for Created
  UnitEvent event;
  EventHandler handler;
};

struct WindowDefinition {
  std::string_view name;
  std::string_view caption;
  int left, top;      // used only when not centred
  int width, height;  // outer size, frame and title bar included
  bool centred;       // on the primary screen
  bool minimizeBox;
  bool maximizeBox;
  bool resizable;
  bool closeOnEscape;
  const char* icon;  // icon group resource for the large and small icon, or null
  std::vector<UnitRecord> units;
  std::vector<EventBinding> bindings;
};

}  // namespace toolkit
