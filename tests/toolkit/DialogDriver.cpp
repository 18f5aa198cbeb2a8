#include "tests/toolkit/DialogDriver.h"

#include <cstdio>

namespace testdialog {
namespace {

struct Search {
  DWORD process;
  HWND found;
  HWND except = nullptr;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  char cls[32] = {};
  ::GetClassNameA(hwnd, cls, sizeof(cls));
  if (process == search->process && std::string(cls) == "#32770" && ::IsWindowVisible(hwnd) &&
      hwnd != search->except) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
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

}  // namespace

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
  Search search{::GetCurrentProcessId(), nullptr};
  for (int waited = 0; !search.found && waited < 15000; waited += 50) {
    ::Sleep(50);
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  }
  if (!search.found) return;
  HWND dialog = search.found;
  ::Sleep(200);  // let the dialog fill its fields
  seen_.found = true;
  seen_.title = TextOf(dialog);
  HWND field = FileNameField(dialog);
  if (field) seen_.fileNameField = TextOf(field);
  if (action_ == Action::ConfirmTyped && field) {
    ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed_.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    for (int waited = 0; ::IsWindow(dialog) && waited < 3000; waited += 50) ::Sleep(50);
    if (!::IsWindow(dialog)) return;
    // Still open: it answered with a message box of its own. Answer no (or OK where
    // that is the only button), then cancel.
    seen_.refused = true;
    Search other{::GetCurrentProcessId(), nullptr, dialog};
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&other));
    if (HWND box = other.found) {
      int answer = ::GetDlgItem(box, IDNO) ? IDNO : IDOK;
      ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
      for (int waited = 0; ::IsWindow(box) && waited < 3000; waited += 50) ::Sleep(50);
    }
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  } else {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  }
}

}  // namespace testdialog
