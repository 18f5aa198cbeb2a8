/*
 * Holds what the unit kinds share: reading and writing window text on the window's thread, and the
 * helpers that register window classes and create child controls with a common font and style.
 */
#include "toolkit/Controls.h"
#include "toolkit/Units.h"
#include "toolkit/WindowThread.h"

#include <memory>

namespace toolkit {

Unit::~Unit() = default;

// A kind that doesn't override this creates no window of its own and still counts as created.
bool Unit::CreateElement(const UnitRecord& /*record*/, HWND /*parent*/, int /*id*/) {
  return true;
}

Text Unit::ReadWindowText() const {
  auto text = std::make_shared<Text>();
  RunOnWindowThread(Handle(), [this, text] {
    HWND hwnd = Handle();
    if (!hwnd) return;
    int length = ::GetWindowTextLengthA(hwnd);
    if (length <= 0) return;
    // One extra byte leaves room for the terminator: a text of 5 bytes gets a buffer of 6, and the
    // resize cuts it to the count copied, which may be less than the length announced.
    Text buffer(static_cast<size_t>(length) + 1, '\0');
    int got = ::GetWindowTextA(hwnd, buffer.data(), length + 1);
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    *text = std::move(buffer);
  });
  return *text;
}

void Unit::WriteWindowText(const Text& text) {
  RunOnWindowThread(Handle(), [this, text] {
    if (HWND hwnd = Handle()) ::SetWindowTextA(hwnd, text.c_str());
  });
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

// Registering the same name twice fails, so callers should register once and keep the result, as
// PictureBox does in a static.
bool RegisterOwnWindowClass(const char* className, WNDPROC proc, HBRUSH background) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  return ::RegisterClassExA(&wc) != 0;
}

HWND CreateChildControl(const UnitRecord& record, HWND parent, int id, const char* windowClass,
                        DWORD style, DWORD exStyle) {
  // WS_VISIBLE isn't added here, so unless the caller passes it the control starts hidden and must
  // be shown later.
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (record.tabStop) style |= WS_TABSTOP;
  Text caption(record.caption);
  HWND hwnd = ::CreateWindowExA(exStyle, windowClass, caption.c_str(), style, record.left,
                                record.top, record.width, record.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleA(nullptr), nullptr);
  // A new control would otherwise draw with the system font. The font is a stock object, so nobody
  // has to delete it.
  if (hwnd) ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
  return hwnd;
}

}  // namespace toolkit
