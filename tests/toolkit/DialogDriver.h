// Drives a file dialog that the test's own GUI thread has opened: a second thread
// finds it, reads what the user would see, and confirms or cancels it.
#pragma once

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/Win32.h"

namespace testdialog {

// What the dialog did when OK was pressed.
enum class AfterOk {
  NotPressed,
  Closed,   // it took the name and closed
  Asked,    // it showed a box of its own (answered No, or OK where that is its only
            // button), and was then cancelled
  Ignored,  // it handled OK and stayed open without a word; it was then cancelled
};
std::ostream& operator<<(std::ostream& os, AfterOk afterOk);

struct Seen {
  bool found = false;
  std::string title;
  std::string fileNameField;
  AfterOk afterOk = AfterOk::NotPressed;
  // The box the dialog asked with: its message and its buttons' ids.
  std::string question;
  std::vector<int> questionButtons;
};

enum class Action { Cancel, ConfirmTyped };

class DialogDriver {
 public:
  // Starts watching for the next file dialog of this process. With ConfirmTyped,
  // `typed` goes into the file name field before OK.
  DialogDriver(Action action, std::string typed = {});
  ~DialogDriver();
  // Waits for the watcher and gives what it saw.
  Seen Finish();

 private:
  void Run();
  void PressOk(HWND dialog);
  Action action_;
  std::string typed_;
  Seen seen_;
  std::thread thread_;
};

}  // namespace testdialog
