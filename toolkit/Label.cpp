#include "toolkit/Controls.h"
#include "toolkit/Units.h"

namespace toolkit {

bool Label::CreateElement(const UnitRecord& record, HWND parent, int id) {
  // SS_CENTERIMAGE keeps the one line vertically centred in the label's height.
  HWND hwnd = CreateChildControl(record, parent, id, "Static",
                                 SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX);
  Attach(hwnd);
  return hwnd != nullptr;
}

}  // namespace toolkit
