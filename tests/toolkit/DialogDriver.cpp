#include "tests/toolkit/DialogDriver.h"

#include <atomic>
#include <functional>

namespace testdialog {
namespace {

// How long the driver waits for the dialog to do something before it gives up; a
// loaded machine takes a fraction of it.
constexpr DWORD kAmpleMs = 60000;

struct Search {
  DWORD process;
  HWND owner;  // the dialog's own box has it as its owner; null: any owner
  HWND except;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  char cls[32] = {};
  ::GetClassNameA(hwnd, cls, sizeof(cls));
  if (process == search->process && std::string(cls) == "#32770" && ::IsWindowVisible(hwnd) &&
      hwnd != search->except && (!search->owner || ::GetWindow(hwnd, GW_OWNER) == search->owner)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A visible dialog of this process, owned by `owner` when one is given.
HWND VisibleDialog(HWND owner = nullptr, HWND except = nullptr) {
  Search search{::GetCurrentProcessId(), owner, except, nullptr};
  ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitUntil(const std::function<bool()>& done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > kAmpleMs) return false;
    ::Sleep(10);
  }
  return true;
}

std::string TextOf(HWND hwnd) {
  char buffer[4096] = {};
  ::GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

// The explorer-style dialog's file name field: the combo box cmb13, or the edit edt1.
HWND FileNameField(HWND dialog) {
  constexpr int kCombo = 0x47c;
  constexpr int kEdit = 0x480;
  if (HWND combo = ::GetDlgItem(dialog, kCombo)) {
    HWND edit = ::FindWindowExA(combo, nullptr, "Edit", nullptr);
    return edit ? edit : combo;
  }
  return ::GetDlgItem(dialog, kEdit);
}

void Press(HWND dialog, int button) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
}

}  // namespace

std::ostream& operator<<(std::ostream& os, AfterOk afterOk) {
  switch (afterOk) {
    case AfterOk::NotPressed: return os << "not pressed";
    case AfterOk::Closed: return os << "closed";
    case AfterOk::Asked: return os << "asked";
    case AfterOk::Ignored: return os << "ignored";
  }
  return os;
}

DialogDriver::DialogDriver(Action action, std::string typed)
    : action_(action), typed_(std::move(typed)), thread_([this] { Run(); }) {}

DialogDriver::~DialogDriver() {
  if (thread_.joinable()) thread_.join();
}

Seen DialogDriver::Finish() {
  if (thread_.joinable()) thread_.join();
  return seen_;
}

void DialogDriver::Run() {
  HWND dialog = nullptr;
  if (!WaitUntil([&] { return (dialog = VisibleDialog()) != nullptr; })) return;
  // The dialog fills its fields before it is first shown, and it answers a sent
  // message only once it waits in its own message loop.
  ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kAmpleMs, nullptr);
  seen_.found = true;
  seen_.title = TextOf(dialog);
  HWND field = FileNameField(dialog);
  if (field) seen_.fileNameField = TextOf(field);
  if (action_ == Action::ConfirmTyped && field) {
    ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed_.c_str()));
    PressOk(dialog);
  } else {
    Press(dialog, IDCANCEL);
  }
}

// OK is sent from a thread of its own: a dialog that asks a question returns from
// OK only once the question has been answered. So the dialog has closed, asked,
// or, once OK has come back, ignored it; no time decides which.
void DialogDriver::PressOk(HWND dialog) {
  std::atomic<bool> handled{false};
  std::thread ok([&] {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    handled = true;
  });
  HWND question = nullptr;
  auto closed = [&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); };
  WaitUntil([&] { return (question = VisibleDialog(dialog, dialog)) || closed() || handled; });
  if (question) {
    seen_.afterOk = AfterOk::Asked;
    seen_.question = TextOf(::GetDlgItem(question, 0xFFFF));
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
      HWND button = ::GetDlgItem(question, id);
      if (button && ::IsWindowVisible(button)) seen_.questionButtons.push_back(id);
    }
    Press(question, ::GetDlgItem(question, IDNO) ? IDNO : IDOK);
    WaitUntil([&] { return handled.load(); });
    Press(dialog, IDCANCEL);
  } else if (closed()) {
    seen_.afterOk = AfterOk::Closed;
  } else {
    if (handled) seen_.afterOk = AfterOk::Ignored;
    Press(dialog, IDCANCEL);
  }
  ok.join();
}

}  // namespace testdialog
