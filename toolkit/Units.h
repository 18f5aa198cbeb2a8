// The window toolkit's units: one thin class per control kind, known by the name
// the window definition gives it.
//
// A unit's properties may be read and written from any thread: a call from
// another thread than the window's is handed to the window's thread and returns
// once that thread has applied it; a call on a unit whose window is gone does
// nothing (a read then gives the empty text or 0).
#pragma once

#include <string_view>

#include "text/Text.h"
#include "winutil/Win32.h"

namespace toolkit {

enum class UnitKind {
  Window, Label, ProgressBar, Button, FileDialog, DropTarget, EditBox, GroupBox, PictureBox,
};

class Unit {
 public:
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  virtual ~Unit();

  const Text& Name() const { return name_; }
  UnitKind Kind() const { return kind_; }
  // The unit's window; null for units without a visible element or once destroyed.
  HWND Handle() const { return hwnd_; }

 protected:
  Unit(Text name, UnitKind kind) : name_(std::move(name)), kind_(kind) {}
  void Attach(HWND hwnd) { hwnd_ = hwnd; }

 private:
  friend class Form;
  Text name_;
  UnitKind kind_;
  HWND hwnd_ = nullptr;
};

class EditBox : public Unit {
 public:
  explicit EditBox(Text name) : Unit(std::move(name), UnitKind::EditBox) {}
  Text Content() const;
  void SetContent(const Text& content);
};

class ProgressBar : public Unit {
 public:
  explicit ProgressBar(Text name) : Unit(std::move(name), UnitKind::ProgressBar) {}
  // The value is held within 0..32767 as the property's value; the bar shows it
  // within its own minimum..maximum.
  void SetPosition(int position);
  int Position() const;
  void SetMaximum(int maximum);
  int Maximum() const;
};

// The Windows handle of a unit; for the main window itself, see MainWindowHandle.
inline HWND WindowHandle(const Unit& unit) { return unit.Handle(); }

// The Windows handle of the loaded main window, or null when none is loaded.
HWND MainWindowHandle();

// The unit of that name in the loaded window, or null. T must match the unit's kind.
Unit* FindUnit(std::string_view name);
template <typename T>
T* FindUnitAs(std::string_view name) {
  return dynamic_cast<T*>(FindUnit(name));
}

}  // namespace toolkit
