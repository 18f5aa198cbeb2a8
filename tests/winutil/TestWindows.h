// Top-level windows of the test process, made and destroyed by the tests.
#pragma once

#include <string>

#include "base/Win32.h"

namespace testing_windows {

constexpr char kTestWindowClass[] = "MirabeltTestWindow";

// A plain top-level window of the given class (registered on first use), shown or
// hidden; destroyed with the object.
class TestWindow {
 public:
  TestWindow(const std::string& title, bool visible, const char* className = kTestWindowClass);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Get() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// Dispatches what waits for this thread, so that creation and destruction settle.
void PumpMessages();

}  // namespace testing_windows
