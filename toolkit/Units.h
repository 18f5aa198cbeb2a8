// The window toolkit's units: one thin class per control kind, known by the name
// the window definition gives it.
//
// A unit's properties may be read and written from any thread: a call from
// another thread than the window's is handed to the window's thread and returns
// once that thread has applied it; a call on a unit whose window is gone does
// nothing (a read then gives the empty text or 0). The file dialog's and the drop
// target's settings have no window behind them and belong to the window's thread.
//
// Units live as long as the process: a pointer from FindUnit stays valid after
// its window has been closed.
#pragma once

#include <atomic>
#include <string_view>

#include "base/Scoped.h"
#include "base/Win32.h"
#include "text/Text.h"

namespace toolkit {

enum class UnitKind {
  Window, Label, ProgressBar, Button, FileDialog, DropTarget, EditBox, GroupBox, PictureBox,
};

struct UnitRecord;

class Unit {
 public:
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  virtual ~Unit();

  const Text& Name() const { return name_; }
  UnitKind Kind() const { return kind_; }
  // The unit's window; null for units without a visible element or once destroyed.
  HWND Handle() const { return hwnd_.load(); }

 protected:
  Unit(Text name, UnitKind kind) : name_(std::move(name)), kind_(kind) {}
  void Attach(HWND hwnd) { hwnd_.store(hwnd); }

  // Creates the unit's element, hidden, as a child of `parent`. False when Windows
  // refuses. Units without a visible element only remember their window.
  virtual bool CreateElement(const UnitRecord& record, HWND parent, int id);
  // A WM_COMMAND notification from the unit's control, on the window's thread.
  virtual void OnCommand(int /*code*/) {}
  // On the window's thread, while the window that holds the unit is destroyed.
  virtual void OnWindowGone() { Attach(nullptr); }

  // The window text, read or written on the window's thread.
  Text ReadWindowText() const;
  void WriteWindowText(const Text& text);

 private:
  friend class Form;
  Text name_;
  UnitKind kind_;
  std::atomic<HWND> hwnd_{nullptr};
};

class Label : public Unit {
 public:
  explicit Label(Text name) : Unit(std::move(name), UnitKind::Label) {}
  Text Caption() const { return ReadWindowText(); }
  void SetCaption(const Text& caption) { WriteWindowText(caption); }

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
};

class Button : public Unit {
 public:
  explicit Button(Text name) : Unit(std::move(name), UnitKind::Button) {}
  Text Caption() const { return ReadWindowText(); }
  void SetCaption(const Text& caption) { WriteWindowText(caption); }
  void SetClickHandler(void (*handler)()) { onClick_ = handler; }

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
  void OnCommand(int code) override;

 private:
  void (*onClick_)() = nullptr;
};

class EditBox : public Unit {
 public:
  explicit EditBox(Text name) : Unit(std::move(name), UnitKind::EditBox) {}
  Text Content() const;
  void SetContent(const Text& content);

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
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

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;

 private:
  // Touched on the window's thread only.
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
};

class FileDialog : public Unit {
 public:
  explicit FileDialog(Text name) : Unit(std::move(name), UnitKind::FileDialog) {}
  // 0 open dialog, 1 save dialog.
  int DialogKind() const { return kind_; }
  void SetDialogKind(int kind) { kind_ = kind; }
  const Text& Title() const { return title_; }
  void SetTitle(const Text& title) { title_ = title; }
  const Text& FileName() const { return fileName_; }
  void SetFileName(const Text& fileName) { fileName_ = fileName; }
  const Text& Filter() const { return filter_; }
  void SetFilter(const Text& filter) { filter_ = filter; }
  const Text& DefaultExtension() const { return defaultExtension_; }
  void SetDefaultExtension(const Text& extension) { defaultExtension_ = extension; }
  const Text& InitialFolder() const { return initialFolder_; }
  void SetInitialFolder(const Text& folder) { initialFolder_ = folder; }
  unsigned long Flags() const { return flags_; }
  void SetFlags(unsigned long flags) { flags_ = flags; }
  // The window that owns the dialog while it is shown.
  HWND Owner() const { return owner_; }

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
  void OnWindowGone() override { owner_ = nullptr; }

 private:
  int kind_ = 0;
  Text title_, fileName_, filter_, defaultExtension_, initialFolder_;
  unsigned long flags_ = 0;
  HWND owner_ = nullptr;
};

// Shows the Windows open (kind 0) or save (kind 1) dialog that the unit describes
// and returns when the user has closed it: true with the unit's file name set to the
// chosen file, false on cancel with the file name as it was.
bool ShowFileDialog(FileDialog& unit);

// The filter as the Windows dialog wants it: "|" separators become zero bytes, and
// the list ends with two of them ("||" is appended when the text lacks it).
std::string DialogFilter(const Text& filter);

// The OFN_* flags a dialog of that kind is shown with.
unsigned long DialogFlags(const FileDialog& unit);

class DropTarget : public Unit {
 public:
  explicit DropTarget(Text name) : Unit(std::move(name), UnitKind::DropTarget) {}
  ~DropTarget() override;
  void SetFilesDroppedHandler(void (*handler)(const Text&)) { onFilesDropped_ = handler; }
  // The object registered with the drag-and-drop service, so that a drop can also be
  // delivered in-process; null while the unit has no window.
  IDropTarget* ComTarget() const { return sink_.Get(); }

 protected:
  void OnWindowGone() override;

 private:
  friend bool RegisterDropTarget(DropTarget& unit, HWND hwnd);
  friend class DropSink;
  void RaiseFilesDropped(const Text& text);
  void (*onFilesDropped_)(const Text&) = nullptr;
  base::ComPtr<IDropTarget> sink_;
};

// Makes `hwnd` the drop area of the unit: dropped files raise its files-dropped event
// with one path alone, or every path followed by CR LF when there are several. False
// when Windows refuses, or when the unit already has a window.
bool RegisterDropTarget(DropTarget& unit, HWND hwnd);

class GroupBox : public Unit {
 public:
  explicit GroupBox(Text name) : Unit(std::move(name), UnitKind::GroupBox) {}

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
};

class PictureBox : public Unit {
 public:
  explicit PictureBox(Text name) : Unit(std::move(name), UnitKind::PictureBox) {}

 protected:
  bool CreateElement(const UnitRecord& record, HWND parent, int id) override;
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
