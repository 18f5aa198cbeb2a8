/*
 * Wraps the common progress bar and keeps its own copy of the range and position. Calls made after
 * creation go through RunOnWindowThread, so the fields and the control change together there.
 */
#include <algorithm>
#include <memory>

#include "base/Win32.h"

#include <commctrl.h>

#include "toolkit/Controls.h"
#include "toolkit/Units.h"
#include "toolkit/WindowThread.h"

namespace toolkit {
namespace {
constexpr int kHighestPosition = 32767;
}

bool ProgressBar::CreateElement(const UnitRecord& record, HWND parent, int id) {
  // Not PBS_SMOOTH: the bar is drawn in segments.
  HWND hwnd = CreateChildControl(record, parent, id, PROGRESS_CLASSA, 0, WS_EX_STATICEDGE);
  if (!hwnd) return false;
  Attach(hwnd);
  ProgressBarSettings settings;
  if (auto* given = std::get_if<ProgressBarSettings>(&record.settings)) settings = *given;
  minimum_ = settings.minimum;
  maximum_ = settings.maximum;
  // The limit is the fixed 0 to 32767, not the bar's range: -5 becomes 0 and 40000 becomes 32767.
  // With a maximum of 100, a position of 150 is held as 150 although the bar shows full; raising
  // the maximum to 200 then shows 150.
  position_ = std::clamp(settings.position, 0, kHighestPosition);
  ::SendMessageA(hwnd, PBM_SETRANGE32, minimum_, maximum_);
  ::SendMessageA(hwnd, PBM_SETPOS, position_, 0);
  return true;
}

void ProgressBar::SetPosition(int position) {
  int held = std::clamp(position, 0, kHighestPosition);
  RunOnWindowThread(Handle(), [this, held] {
    HWND hwnd = Handle();
    if (!hwnd) return;
    position_ = held;
    ::SendMessageA(hwnd, PBM_SETPOS, held, 0);
  });
}

int ProgressBar::Position() const {
  // The result is shared with the lambda rather than referenced on the stack, so the lambda's
  // target stays valid however long it is kept. It stays 0 when there is no window.
  auto value = std::make_shared<int>(0);
  RunOnWindowThread(Handle(), [this, value] {
    if (Handle()) *value = position_;
  });
  return *value;
}

void ProgressBar::SetMaximum(int maximum) {
  RunOnWindowThread(Handle(), [this, maximum] {
    HWND hwnd = Handle();
    if (!hwnd) return;
    maximum_ = maximum;
    ::SendMessageA(hwnd, PBM_SETRANGE32, minimum_, maximum_);
    // Changing the range must not move what the bar shows off the held value.
    ::SendMessageA(hwnd, PBM_SETPOS, position_, 0);
  });
}

int ProgressBar::Maximum() const {
  auto value = std::make_shared<int>(0);
  RunOnWindowThread(Handle(), [this, value] {
    if (Handle()) *value = maximum_;
  });
  return *value;
}

}  // namespace toolkit
