/*
 * Makes a single-line edit control with a sunken border that scrolls sideways as the text grows,
 * and keeps its content in the window text.
 */
#include "toolkit/Controls.h"
#include "toolkit/Units.h"

namespace toolkit {

bool EditBox::CreateElement(const UnitRecord& record, HWND parent, int id) {
  HWND hwnd = CreateChildControl(record, parent, id, "Edit", ES_LEFT | ES_AUTOHSCROLL,
                                 WS_EX_CLIENTEDGE);
  Attach(hwnd);
  return hwnd != nullptr;
}

Text EditBox::Content() const { return ReadWindowText(); }

void EditBox::SetContent(const Text& content) { WriteWindowText(content); }

}  // namespace toolkit
