// Drives a file dialog that the test's own GUI thread has opened: a second thread
// finds it, reads what the user would see, and confirms or cancels it.
#pragma once

#include <string>
#include <thread>

#include "winutil/Win32.h"

namespace testdialog {

struct Seen {
  bool found = false;
  std::string title;
  std::string fileNameField;
  // After OK the dialog did not close (it refused the name); it was then cancelled.
  bool refused = false;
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
  Action action_;
  std::string typed_;
  Seen seen_;
  std::thread thread_;
};

}  // namespace testdialog
