// What the Windows tests of the composition job share: the test window on real
// controls, a job run on its own thread while this thread pumps, a recorder of the
// progress bar's writes, files, and Debian's ffmpeg reached from under Wine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Win32.h"
#include "text/Text.h"
#include "toolkit/Form.h"

namespace jobtest {

constexpr char kSourceBox[] = "编辑框_原文件";
constexpr char kOutputBox[] = "编辑框_生成文件";
constexpr char kProgressBar[] = "进度条1";

// The window with both path boxes and the bar, loaded on first use; null when it
// cannot be loaded (no display).
toolkit::Form* TestWindow();
// False, with a test failure, when the boxes are not there.
[[nodiscard]] bool SetBoxes(const Text& source, const Text& output);
// Destroys the test window; the next TestWindow() loads a new one.
void CloseTestWindow();

// The folder of this program, without a trailing backslash.
Text ProgramFolder();
// FFmpeg for Windows, beside this program.
Text WindowsFfmpeg();

void MakeFolders(const Text& path);
// The wide form of a path, as \\?\ when it is too long for the plain form. The
// file helpers below take paths of any length through it.
std::wstring WidePath(const Text& path);
bool WriteBytes(const Text& path, const std::string& bytes);
std::optional<std::string> ReadBytes(const Text& path);
bool Exists(const Text& path);

// The Unix path Wine keeps for a Windows path (UTF-8).
std::string UnixPath(const Text& windowsPath);
// Runs a shell script with the Unix shell and gives its exit code, or -1 when it did
// not end within the time. Wine starts Unix programs without a handle to wait on, so
// the script leaves its exit code in a file.
int RunUnixScript(const std::string& script, DWORD timeoutMs = 120000);

struct PumpResult {
  bool ended = false;            // the job's thread ended within the time
  std::vector<HWND> boxes;       // message boxes with the given title that appeared
};

// Runs JobThreadRoutine on a thread of its own while this thread handles messages.
// A message box titled `boxTitle` that appears meanwhile is recorded and closed with
// its OK button after `onBox` has looked at it.
PumpResult RunJobPumping(DWORD timeoutMs, const char* boxTitle = nullptr,
                         const std::function<void(HWND)>& onBox = {});

// The texts of a message box's static controls, joined.
Text MessageBoxText(HWND box);

// This program stands in for FFmpeg when the environment holds kArgumentsFileVariable:
// it appends the arguments of its command line, split by CommandLineToArgvW as
// FFmpeg's Windows build splits them, to the file named there, and ends.
constexpr char kArgumentsFileVariable[] = "MIRABELT_JOBTEST_ARGUMENTS";
using Arguments = std::vector<std::wstring>;
int RecordArguments();
// Every argument list recorded in the file, one per run, in the order of the runs.
// None when the file cannot be read back whole.
std::optional<std::vector<Arguments>> RecordedArguments(const Text& file);

struct BarWrite {
  int sent;   // what the toolkit handed to the control
  int shown;  // what the control then shows
};

// Records every position that reaches the progress bar's control, while it lives.
class BarRecorder {
 public:
  BarRecorder();
  ~BarRecorder();
  BarRecorder(const BarRecorder&) = delete;
  BarRecorder& operator=(const BarRecorder&) = delete;
  const std::vector<BarWrite>& Writes() const { return writes_; }
  // What the bar shows now; -1 when there was no bar to record.
  int Shown() const;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND bar_ = nullptr;
  WNDPROC previous_ = nullptr;
  std::vector<BarWrite> writes_;
};

}  // namespace jobtest
