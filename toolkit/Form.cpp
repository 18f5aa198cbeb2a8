/*
 * Builds windows from their definitions, keeps track of those that exist and runs the message
 * loop. LoadWindow creates the frame, has CreateUnits make the controls and Bind connect the
 * handlers, and only then lists the form, runs its created handler and shows it. From there
 * messages reach OnMessage through WindowProc, which passes control notifications on to the units.
 * Destroying the last listed window posts the quit message that ends RunMessageLoop. Worker
 * threads share the registry, so its lists are used only under the mutex, while handlers run
 * outside it.
 */
#include "toolkit/Form.h"

#include <algorithm>
#include <mutex>

#include "toolkit/Controls.h"
#include "toolkit/WindowThread.h"

namespace toolkit {
namespace {

constexpr char kFormClass[] = "MirabeltForm";
constexpr int kFirstControlId = 1000;  // clear of IDOK and IDCANCEL

// Every form ever loaded stays allocated for the life of the process, because a
// worker thread may still hold one of its units; `living` lists the windows that
// exist, newest last. Worker threads search the registry, hence the lock.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<Form>> all;
  std::vector<Form*> living;
};

// Allocated once and never deleted, so no destructor at exit can take the mutex or the forms away
// from a worker that is still searching.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

bool RegisterFormClass(WNDPROC proc) {
  // The static keeps the first answer, so later calls ignore `proc`. A system colour used as a
  // class background is passed as its index plus one: COLOR_BTNFACE is 15, so 16 goes in, and
  // index 0 stays distinct from a null brush.
  static const bool registered =
      RegisterOwnWindowClass(kFormClass, proc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return registered;
}

// Null for UnitKind::Window or a value outside the enumeration, which makes CreateUnits refuse the
// definition. A new kind of unit needs its case here.
std::unique_ptr<Unit> MakeUnit(const UnitRecord& record) {
  Text name(record.name);
  switch (record.kind) {
    case UnitKind::Label: return std::make_unique<Label>(name);
    case UnitKind::ProgressBar: return std::make_unique<ProgressBar>(name);
    case UnitKind::Button: return std::make_unique<Button>(name);
    case UnitKind::FileDialog: return std::make_unique<FileDialog>(name);
    case UnitKind::DropTarget: return std::make_unique<DropTarget>(name);
    case UnitKind::EditBox: return std::make_unique<EditBox>(name);
    case UnitKind::GroupBox: return std::make_unique<GroupBox>(name);
    case UnitKind::PictureBox: return std::make_unique<PictureBox>(name);
    case UnitKind::Window: break;
  }
  return nullptr;
}

bool CanHoldUnits(UnitKind kind) { return kind == UnitKind::GroupBox; }

HICON LoadIconSized(const char* name, int metricX, int metricY) {
  return static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_ICON,
                                         ::GetSystemMetrics(metricX),
                                         ::GetSystemMetrics(metricY), 0));
}

}  // namespace

// Only the address of the definition is kept, and a registered form is never freed, so the
// definition must last as long as the process.
Form::Form(const WindowDefinition& definition)
    : Unit(Text(definition.name), UnitKind::Window), definition_(&definition) {}

Form::~Form() = default;

Unit* Form::Find(std::string_view name) {
  if (name == Name()) return this;
  for (auto& unit : units_) {
    if (unit->Name() == name) return unit.get();
  }
  return nullptr;
}

// The handle must not be null, or a unit without a window, such as a file dialog, could match it.
Unit* Form::UnitOfControl(HWND control) {
  for (auto& unit : units_) {
    if (unit->Handle() == control) return unit.get();
  }
  return nullptr;
}

bool Form::CreateUnits() {
  const auto& records = definition_->units;
  for (const auto& record : records) {
    // Find also answers to the form's own name, so this refuses a unit named like the window as
    // well as a duplicate. units_ keeps the order of the table, so one index serves both.
    if (Find(record.name)) return false;
    auto unit = MakeUnit(record);
    if (!unit) return false;
    units_.push_back(std::move(unit));
  }
  for (const auto& record : records) {
    if (record.parent.empty()) continue;
    Unit* parent = Find(record.parent);
    if (!parent || parent == this || !CanHoldUnits(parent->Kind())) return false;
  }

  // Last-first: Windows puts each new child below its siblings, so the last unit of
  // the table ends up first in the tab order. A unit whose parent comes earlier in
  // the table waits until that parent exists.
  std::vector<bool> created(records.size(), false);
  // With a group box at 0, its child at 1 and a label at 2, the first pass takes 2, skips 1 and
  // takes 0, and the second takes 1: the order is 2, 0, 1. A pass places at least one unit unless
  // the rest wait for each other, so as many passes as records are enough.
  std::vector<size_t> order;
  auto indexOf = [&](std::string_view name) {
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].name == name) return i;
    }
    return records.size();
  };
  for (size_t pass = 0; pass < records.size() && order.size() < records.size(); ++pass) {
    for (size_t i = records.size(); i-- > 0;) {
      if (created[i]) continue;
      const auto& record = records[i];
      // The checks above have proved that a named parent is in the table, so indexOf gives a valid
      // index here.
      if (!record.parent.empty() && !created[indexOf(record.parent)]) continue;
      created[i] = true;
      order.push_back(i);
    }
  }
  if (order.size() != records.size()) return false;  // parents in a circle

  for (size_t i : order) {
    const auto& record = records[i];
    HWND parent = record.parent.empty() ? Handle() : Find(record.parent)->Handle();
    // Ids follow the table, not the order of creation: the record at index 2 gets 1002.
    if (!units_[i]->CreateElement(record, parent, kFirstControlId + static_cast<int>(i))) {
      return false;
    }
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (HWND hwnd = units_[i]->Handle()) {
      // The handle of a drop target is the window it watches, which it does not own, so the
      // record's visibility must not be applied to it.
      if (units_[i]->Kind() == UnitKind::DropTarget) continue;
      ::ShowWindow(hwnd, records[i].shown ? SW_SHOW : SW_HIDE);
    }
  }
  return true;
}

// Connects handlers by unit name, so it needs the units_ that CreateUnits filled. An unknown name,
// an event the unit does not have or a handler of the wrong signature fails the whole load.
bool Form::Bind() {
  for (const auto& binding : definition_->bindings) {
    Unit* unit = Find(binding.unit);
    if (!unit) return false;
    auto* plain = std::get_if<void (*)()>(&binding.handler);
    auto* withText = std::get_if<void (*)(const Text&)>(&binding.handler);
    switch (binding.event) {
      case UnitEvent::Created:
        if (unit != this || !plain) return false;
        onCreated_ = *plain;
        break;
      case UnitEvent::Clicked: {
        auto* button = dynamic_cast<Button*>(unit);
        if (!button || !plain) return false;
        button->SetClickHandler(*plain);
        break;
      }
      case UnitEvent::FilesDropped: {
        auto* target = dynamic_cast<DropTarget*>(unit);
        if (!target || !withText) return false;
        target->SetFilesDroppedHandler(*withText);
        break;
      }
    }
  }
  return true;
}

Form* LoadWindow(const WindowDefinition& definition) {
  if (!RegisterFormClass(&Form::WindowProc)) return nullptr;
  auto owned = std::unique_ptr<Form>(new Form(definition));
  Form* form = owned.get();

  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (definition.minimizeBox) style |= WS_MINIMIZEBOX;
  if (definition.maximizeBox) style |= WS_MAXIMIZEBOX;
  if (definition.resizable) style |= WS_THICKFRAME;
  int left = definition.left;
  int top = definition.top;
  if (definition.centred) {
    // On a screen 1920 wide, a window of 800 starts at (1920 - 800) / 2 = 560.
    left = (::GetSystemMetrics(SM_CXSCREEN) - definition.width) / 2;
    top = (::GetSystemMetrics(SM_CYSCREEN) - definition.height) / 2;
  }
  Text caption(definition.caption);
  HWND hwnd = ::CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass,
                                caption.c_str(), style, left, top, definition.width,
                                definition.height, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                form);
  if (!hwnd) return nullptr;
  ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
  if (definition.icon) {
    form->largeIcon_.Reset(LoadIconSized(definition.icon, SM_CXICON, SM_CYICON));
    form->smallIcon_.Reset(LoadIconSized(definition.icon, SM_CXSMICON, SM_CYSMICON));
    ::SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(form->largeIcon_.Get()));
    ::SendMessageA(hwnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(form->smallIcon_.Get()));
  }

  if (!form->CreateUnits() || !form->Bind()) {
    // Not yet listed as loaded: destroying it posts no quit message.
    ::DestroyWindow(hwnd);
    // Locked only after DestroyWindow has returned, because OnDestroy takes the same mutex and it
    // is not recursive.
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    TheRegistry().all.push_back(std::move(owned));
    return nullptr;
  }
  {
    // Listed only when complete, so a search from a worker never walks units_ while it grows.
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    TheRegistry().living.push_back(form);
    TheRegistry().all.push_back(std::move(owned));
  }
  // Called after listing and without the lock, so the handler can use FindUnit and
  // MainWindowHandle. It may also close the window, hence the test before showing; the form
  // returned then has no window.
  if (form->onCreated_) form->onCreated_();
  if (::IsWindow(hwnd)) {
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd);
  }
  return form;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* form = static_cast<Form*>(create->lpCreateParams);
    // Attached before the message goes on, because OnMessage takes its window from Handle().
    form->Attach(hwnd);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has stored the form.
  if (!form) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  // No exception may cross into Windows' code.
  try {
    return form->OnMessage(message, wParam, lParam);
  } catch (...) {
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied first, since WM_NCDESTROY detaches the form and DefWindowProc still needs the handle
  // afterwards.
  HWND hwnd = Handle();
  if (message == WindowThreadCallMessage()) {
    RunHandedOverCall(lParam);
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      if (lParam) {
        if (Unit* unit = UnitOfControl(reinterpret_cast<HWND>(lParam))) {
          unit->OnCommand(HIWORD(wParam));
        }
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      // Labels: black on the button face.
      ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
      ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    case WM_ACTIVATE:
      // As a dialog does: the focus comes back to where it was, or to the first tab stop.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd, focus)) lastFocus_ = focus;
      } else if (!HIWORD(wParam)) {
        // The remembered control may have been destroyed since. A minimised window, marked by a
        // non-zero high word, gets no focus here.
        HWND target = lastFocus_ && ::IsWindow(lastFocus_) ? lastFocus_
                                                           : ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (target) {
          ::SetFocus(target);
          // DefWindowProc would move the focus on to the form itself.
          return 0;
        }
      }
      break;
    case WM_SETFONT:
      // DefWindowProc keeps no font for a window that is not a dialog.
      font_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      Attach(nullptr);
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// WM_DESTROY comes while the child windows still exist, so the handles can be compared and drop
// registrations revoked. The targets are gathered under the lock but told after its release,
// because the mutex is not recursive and OnWindowGone calls into the system.
void Form::OnDestroy() {
  HWND hwnd = Handle();
  bool wasLast = false;
  bool wasListed = false;
  std::vector<DropTarget*> targets;
  {
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto& living = TheRegistry().living;
    auto it = std::find(living.begin(), living.end(), this);
    if (it != living.end()) {
      living.erase(it);
      wasListed = true;
      wasLast = living.empty();
    }
    // A drop target of any window may have been registered on this one.
    for (auto& form : TheRegistry().all) {
      for (auto& unit : form->units_) {
        HWND area = unit->Handle();
        if (unit->Kind() == UnitKind::DropTarget && area &&
            (area == hwnd || ::IsChild(hwnd, area))) {
          targets.push_back(static_cast<DropTarget*>(unit.get()));
        }
      }
    }
  }
  for (DropTarget* target : targets) static_cast<Unit*>(target)->OnWindowGone();
  for (auto& unit : units_) {
    if (unit->Kind() != UnitKind::DropTarget) unit->OnWindowGone();
  }
  if (wasListed && wasLast) ::PostQuitMessage(0);
}

HWND MainWindowHandle() {
  std::lock_guard<std::mutex> lock(TheRegistry().mutex);
  auto& living = TheRegistry().living;
  return living.empty() ? nullptr : living.back()->Handle();
}

// The newest window wins when several have a unit of that name. The pointer stays valid after the
// lock is released because listed forms are never freed, though the window behind it may be
// destroyed meanwhile.
Unit* FindUnit(std::string_view name) {
  std::lock_guard<std::mutex> lock(TheRegistry().mutex);
  auto& living = TheRegistry().living;
  for (auto it = living.rbegin(); it != living.rend(); ++it) {
    if (Unit* unit = (*it)->Find(name)) return unit;
  }
  return nullptr;
}

// True means the key is used up: RunMessageLoop then neither translates nor dispatches it.
bool HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam != VK_TAB && msg.wParam != VK_ESCAPE) return false;
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (!root) return false;
  char className[64] = {};
  ::GetClassNameA(root, className, sizeof(className));
  // The user data of a window of another class need not be a Form, so the class is checked before
  // the cast.
  if (std::string_view(className) != kFormClass) return false;
  auto* form = reinterpret_cast<Form*>(::GetWindowLongPtrA(root, GWLP_USERDATA));
  if (!form) return false;

  if (msg.wParam == VK_ESCAPE) {
    // The close command takes the same path as the title bar's close button. It is posted, so the
    // window is not destroyed during this call.
    if (!form->Definition().closeOnEscape) return false;
    ::PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
  bool backwards = ::GetKeyState(VK_SHIFT) < 0;
  HWND focus = ::GetFocus();
  if (focus && focus != root && !::IsChild(root, focus)) return false;
  HWND next = ::GetNextDlgTabItem(root, focus == root ? nullptr : focus, backwards);
  if (!next) return true;
  ::SetFocus(next);
  // An edit control reached by Tab gets its whole text selected, as in a dialog; 0 and -1 mean
  // from start to end.
  if (::SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    ::SendMessageA(next, EM_SETSEL, 0, -1);
  }
  return true;
}

int RunMessageLoop() {
  {
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    // With no window listed, no closing window would post the quit message, and GetMessage could
    // wait for ever.
    if (TheRegistry().living.empty()) return 0;
  }
  MSG msg = {};
  for (;;) {
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) return 0;
    if (HandleDialogKey(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace toolkit
