// The loader: makes a window and its units from a WindowDefinition, and runs the
// message loop.
//
// How to use:
//
//   const toolkit::WindowDefinition kDefinition{
//       "测试窗口", "caption", 50, 50, 320, 160,
//       /*centred*/ true, /*minimizeBox*/ true, /*maximizeBox*/ false, /*resizable*/ false,
//       /*closeOnEscape*/ true, /*icon*/ nullptr,
//       {
//           // name             kind                           left top width height parent shown tab   caption
//           {"编辑框_原文件",   toolkit::UnitKind::EditBox,     8,   8,  200, 24,    "",    true, true, ""},
//           {"进度条1",        toolkit::UnitKind::ProgressBar, 8,   40, 200, 24,    "",    true, false, "",
//            toolkit::ProgressBarSettings{0, 100, 0}},
//       },
//       {{"测试窗口", toolkit::UnitEvent::Created, OnCreated}},
//   };
//   toolkit::Form* form = toolkit::LoadWindow(kDefinition);   // null: could not be loaded
//   auto* box = toolkit::FindUnitAs<toolkit::EditBox>("编辑框_原文件");
//   box->SetContent("D:\\a.mp4");        // from any thread; see toolkit/Units.h
//   toolkit::RunMessageLoop();           // or keep pumping with ProcessPendingEvents()
//
// Loading creates the window hidden, creates the units last-first (so the last unit
// of the table is the first of the tab order), shows or hides each unit, raises the Created event,
// and then, if the window still exists, shows it. The window lives until it is
// closed or destroyed; its units live on for the life of the process.
//
// When the last loaded window is destroyed, WM_QUIT(0) is posted to its thread. A
// test that destroys its window and goes on pumping removes it with
// PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/Definition.h"
#include "toolkit/Units.h"

namespace toolkit {

class Form : public Unit {
 public:
  ~Form() override;

  // The unit of that name in this window, or null (the window itself included).
  Unit* Find(std::string_view name);
  const WindowDefinition& Definition() const { return *definition_; }
  void SetCreatedHandler(void (*handler)()) { onCreated_ = handler; }

 private:
  friend Form* LoadWindow(const WindowDefinition& definition);
  friend bool HandleDialogKey(const MSG& msg);
  explicit Form(const WindowDefinition& definition);
  bool CreateUnits();
  bool Bind();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  Unit* UnitOfControl(HWND control);

  const WindowDefinition* definition_;
  std::vector<std::unique_ptr<Unit>> units_;
  void (*onCreated_)() = nullptr;
  base::ScopedIcon largeIcon_, smallIcon_;
  HWND lastFocus_ = nullptr;
  HFONT font_ = nullptr;
};

// Loads and shows a window from its definition, which must outlive the window. Null
// when the definition is inconsistent or Windows refuses a window; nothing of it is
// then left on the screen.
Form* LoadWindow(const WindowDefinition& definition);

// Takes and dispatches the thread's messages until WM_QUIT, handling Tab, Shift+Tab
// and Esc for the loaded windows. Returns at once, with 0, when no loaded window
// exists. Returns the quit code.
int RunMessageLoop();

// The dialog keys of a loaded window: Tab and Shift+Tab move the focus through the
// tab stops and wrap around; Esc closes a window that is set to close on it, as its
// close box does. True when the message was such a key and has been handled.
bool HandleDialogKey(const MSG& msg);

}  // namespace toolkit
