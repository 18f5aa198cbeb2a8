#include "toolkit/Controls.h"
#include "toolkit/Units.h"

namespace toolkit {
namespace {

constexpr char kGroupBoxClass[] = "MirabeltGroupBox";

// Drawn by hand rather than with a BS_GROUPBOX button: that control paints with the
// parent's background, and this frame must stand on its own colour.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT client;
      ::GetClientRect(hwnd, &client);
      COLORREF colour = static_cast<COLORREF>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      base::ScopedGdiObject brush(::CreateSolidBrush(colour));
      ::FillRect(dc, &client, static_cast<HBRUSH>(brush.Get()));
      // Where a captioned frame would put its top line: half a line of text down.
      TEXTMETRICA metrics = {};
      HGDIOBJ old = ::SelectObject(dc, DefaultGuiFont());
      ::GetTextMetricsA(dc, &metrics);
      ::SelectObject(dc, old);
      RECT frame = client;
      frame.top += metrics.tmHeight / 2;
      ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // Units inside the frame report to the window, like its other units.
      return ::SendMessageA(::GetParent(hwnd), message, wParam, lParam);
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool GroupBox::CreateElement(const UnitRecord& record, HWND parent, int id) {
  static const bool registered = RegisterOwnWindowClass(kGroupBoxClass, GroupBoxProc);
  if (!registered) return false;
  GroupBoxSettings settings;
  if (auto* given = std::get_if<GroupBoxSettings>(&record.settings)) settings = *given;
  // No caption: the frame shows none.
  HWND hwnd = ::CreateWindowExA(0, kGroupBoxClass, "",
                                WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, record.left,
                                record.top, record.width, record.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleA(nullptr),
                                reinterpret_cast<void*>(static_cast<UINT_PTR>(settings.background)));
  Attach(hwnd);
  return hwnd != nullptr;
}

}  // namespace toolkit
