/*
 * Makes a picture box as a window of its own class and plays an animation in it. CreateElement
 * obtains the decoded picture and passes it through the creation parameters to the window
 * procedure, which keeps it with the current frame number in a PictureState tied to the window. A
 * timer then advances the frame and requests a repaint, while the pixels stay shared between
 * boxes.
 */
#include <memory>

#include "toolkit/Controls.h"
#include "toolkit/GifAnimation.h"
#include "toolkit/Units.h"

namespace toolkit {
namespace {

constexpr char kPictureBoxClass[] = "MirabeltPictureBox";
constexpr UINT_PTR kFrameTimer = 1;
constexpr int kShortestDelayMs = 10;

// Each box animates on its own: the state lives with the box's window.
struct PictureState {
  std::shared_ptr<const GifAnimation> animation;
  int frame = 0;
};

// Sets the wait for the frame now showing. A frame without a stored delay reports 0 and waits 10
// ms, while one of 70 ms keeps its 70.
void ArmTimer(HWND hwnd, const PictureState& state) {
  int delay = state.animation->FrameDelayMs(state.frame);
  ::SetTimer(hwnd, kFrameTimer, static_cast<UINT>(delay < kShortestDelayMs ? kShortestDelayMs : delay),
             nullptr);
}

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PictureState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      // The window owns its state from here on; WM_NCDESTROY releases it.
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      // This points at CreateElement's local variable, which is valid only during the creation
      // call, so the state takes its own shared reference. The break matters: DefWindowProcA
      // answers TRUE here, and a 0 would cancel the creation.
      auto* animation = static_cast<std::shared_ptr<const GifAnimation>*>(create->lpCreateParams);
      state = new PictureState{animation ? *animation : nullptr, 0};
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      break;
    }
    case WM_CREATE:
      if (state && state->animation && state->animation->FrameCount() > 1) ArmTimer(hwnd, *state);
      return 0;
    case WM_TIMER:
      if (wParam == kFrameTimer && state && state->animation) {
        // Wraps to the start: with 3 frames, 2 is followed by 0. The divisor can't be zero, since
        // CreateElement drops a picture without frames.
        state->frame = (state->frame + 1) % state->animation->FrameCount();
        // Setting a timer with the same id replaces the old one, so each frame gets its own delay.
        ArmTimer(hwnd, *state);
        ::InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    // Painting covers the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT client;
      ::GetClientRect(hwnd, &client);
      if (state && state->animation) {
        state->animation->DrawFrame(dc, state->frame, client);
      } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      ::KillTimer(hwnd, kFrameTimer);
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      delete state;
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool PictureBox::CreateElement(const UnitRecord& record, HWND parent, int id) {
  static const bool registered = RegisterOwnWindowClass(kPictureBoxClass, PictureBoxProc);
  if (!registered) return false;
  std::shared_ptr<const GifAnimation> animation;
  if (auto* settings = std::get_if<PictureBoxSettings>(&record.settings)) {
    // Every box that shows the picture gets the same decoded copy.
    if (settings->animation) animation = GifAnimation::FromResource(settings->animation);
  }
  // Without a picture the box is still created, and WM_PAINT fills it with the button colour.
  if (animation && animation->FrameCount() < 1) animation.reset();
  HWND hwnd = ::CreateWindowExA(0, kPictureBoxClass, "", WS_CHILD | WS_CLIPSIBLINGS, record.left,
                                record.top, record.width, record.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleA(nullptr), &animation);
  Attach(hwnd);
  return hwnd != nullptr;
}

}  // namespace toolkit
