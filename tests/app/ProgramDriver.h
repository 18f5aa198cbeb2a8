// Works mirabelt.exe from outside, as a user at the desktop does: starts it, finds
// its window and units, types paths, clicks, reads the progress bar and the boxes it
// shows. Also what the tests need around it: the files of the test folder (a Wine
// path of the build's own folder), the FFmpeg processes, and Debian's ffprobe.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Scoped.h"

namespace driver {

// A path of the build machine ("/work/x") as the Windows programs see it ("Z:\work\x").
std::string WindowsPath(const std::string& unixPath);
std::string UnixPath(const std::string& windowsPath);

bool FileIsThere(const std::string& path);
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
void MakeFolder(const std::string& path);

// The build machine's path for a Windows path, as Wine maps it (C:\x may give
// /prefix/dosdevices/c:/x); empty outside Wine.
std::string UnixFileName(const std::string& windowsPath);
// Runs a command line of the build machine's shell; true once it has finished with
// exit code 0, false when it failed or had not finished after `ms`.
bool RunUnixShell(const std::string& command, DWORD ms = 30000);

class Program {
 public:
  // Starts the program file and waits for its main window. Check Started().
  explicit Program(const std::string& exePath);
  ~Program();  // closes the window and waits for the end, or ends the process
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return main_ != nullptr; }
  DWORD Id() const { return id_; }
  HANDLE Process() const { return process_.Get(); }
  HWND Main() const { return main_; }
  HWND SourceBox() const { return sourceBox_; }
  HWND OutputBox() const { return outputBox_; }
  HWND StartButton() const { return startButton_; }
  HWND Bar() const { return bar_; }

  void Type(HWND box, const std::string& text) const;
  std::string TextOf(HWND window) const;
  // A click that returns once the program has handled it.
  void Click(HWND button) const;
  // A click that does not wait, for a handler that shows a box.
  void ClickWithoutWaiting(HWND button) const;
  int BarPosition() const;
  int BarMaximum() const;
  // Returns once the program's window thread has handled everything sent or clicked
  // before, and is back in its message loop or in a box.
  void Sync() const;
  // Closes the main window as the close box does.
  void Close() const;
  // The exit code once the process has ended within `ms`.
  std::optional<DWORD> WaitForEnd(DWORD ms) const;

 private:
  base::UniqueHandle process_;
  DWORD id_ = 0;
  HWND main_ = nullptr;
  HWND sourceBox_ = nullptr;
  HWND outputBox_ = nullptr;
  HWND startButton_ = nullptr;
  HWND bar_ = nullptr;
};

// The FFmpeg processes now running: every process of the machine whose program is
// video.dll, and those of them that `parentId` started.
std::vector<DWORD> TranscoderProcesses();
std::vector<DWORD> TranscoderChildren(DWORD parentId);

// The threads of a process now, by id.
std::set<DWORD> ThreadsOf(DWORD processId);
// Those of `now` that are not in `before`, opened for waiting; a thread that has
// ended meanwhile may be left out.
std::vector<base::UniqueHandle> OpenThreadsBesides(const std::set<DWORD>& now,
                                                   const std::set<DWORD>& before);

// Whether the process sits in a job object, any job.
bool InAnyJob(HANDLE process);

// The visible message box of a process, or null.
HWND FindMessageBox(DWORD processId);

struct BoxContent {
  std::string title;
  std::string text;
  HWND owner = nullptr;
  std::vector<int> buttons;
  bool hasIcon = false;
};
BoxContent ReadMessageBox(HWND box);

struct VideoFacts {
  int width = 0;
  int height = 0;
  double duration = 0;
};
// What Debian's ffprobe says of a video; nullopt when it could not say.
std::optional<VideoFacts> Probe(const std::string& windowsPath);

}  // namespace driver
