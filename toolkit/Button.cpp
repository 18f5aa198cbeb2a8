/*
 * Makes a push button whose centred caption may wrap over several lines, and turns its click
 * notification into a call of the stored handler.
 */
#include "toolkit/Controls.h"
#include "toolkit/Units.h"

namespace toolkit {

bool Button::CreateElement(const UnitRecord& record, HWND parent, int id) {
  HWND hwnd = CreateChildControl(record, parent, id, "Button",
                                 BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER);
  Attach(hwnd);
  return hwnd != nullptr;
}

void Button::OnCommand(int code) {
  if (code == BN_CLICKED && onClick_) onClick_();
}

}  // namespace toolkit
