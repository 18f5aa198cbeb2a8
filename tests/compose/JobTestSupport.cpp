/*
 * Gives the job tests a window to read from, a thread to run the job on and ways to see what it
 * did. TestWindow loads one shared window, whose boxes SetBoxes fills before RunJobPumping starts
 * the job. That function keeps handling this thread's messages until the job ends or time runs
 * out, and a BarRecorder alive meanwhile notes each position written to the bar. RecordArguments
 * and RecordedArguments are the writing and reading ends of one binary format. The window and the
 * current recorder are file-wide state, so use them from one thread.
 */
#include "JobTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Scoped.h"
#include "compose/Job.h"
#include "toolkit/Events.h"
#include "toolkit/Units.h"

namespace jobtest {
namespace {

const toolkit::WindowDefinition kTestWindow{
    "作业测试窗口", "compose job test", 40, 40, 480, 200,
    /*centred*/ false, /*minimizeBox*/ false, /*maximizeBox*/ false, /*resizable*/ false,
    /*closeOnEscape*/ false, /*icon*/ nullptr,
    {
        {kSourceBox, toolkit::UnitKind::EditBox, 8, 8, 440, 24, "", true, true, ""},
        {kOutputBox, toolkit::UnitKind::EditBox, 8, 40, 440, 24, "", true, true, ""},
        {kProgressBar, toolkit::UnitKind::ProgressBar, 8, 80, 440, 24, "", true, false, "",
         toolkit::ProgressBarSettings{0, 100, 0}},
    },
    {},
};

// Can still point at a form whose window is gone, so users test Handle() as well as the pointer.
toolkit::Form* gWindow = nullptr;
// The recorder that Proc works for; a window procedure is a plain function and gets no object. It
// holds one pointer, so a recorder must end before the next is made.
BarRecorder* gRecorder = nullptr;

// Empties the whole queue rather than taking a single message, and returns at once when nothing
// waits. It sees messages of the calling thread alone, so call it on the thread that loaded the
// window.
void PumpOnce() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Closing the test window posts a quit message; it is no reason to stop here.
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace

toolkit::Form* TestWindow() {
  // Loads again when the window was destroyed by other means than CloseTestWindow, which leaves
  // the pointer set.
  if (!gWindow || !gWindow->Handle()) gWindow = toolkit::LoadWindow(kTestWindow);
  return gWindow;
}

bool SetBoxes(const Text& source, const Text& output) {
  TestWindow();
  auto* sourceBox = toolkit::FindUnitAs<toolkit::EditBox>(kSourceBox);
  auto* outputBox = toolkit::FindUnitAs<toolkit::EditBox>(kOutputBox);
  if (!sourceBox || !outputBox) {
    ADD_FAILURE() << "the test window's path boxes are not there";
    return false;
  }
  sourceBox->SetContent(source);
  outputBox->SetContent(output);
  return true;
}

void CloseTestWindow() {
  if (gWindow && gWindow->Handle()) ::DestroyWindow(gWindow->Handle());
  gWindow = nullptr;
  // Takes the quit message out of the queue now, so that no later message loop on this thread ends
  // because of it.
  PumpOnce();
}

Text ProgramFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  Text folder(path);
  return folder.substr(0, folder.find_last_of('\\'));
}

Text WindowsFfmpeg() { return ProgramFolder() + "\\video.dll"; }

void MakeFolders(const Text& path) {
  // The search starts at 3 to pass over the drive root: "C:\a\b" makes "C:\a", then "C:\a\b" once
  // no backslash is left and substr takes the whole path. Results are ignored because a folder
  // that already exists also counts as a failure.
  for (size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
    ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    if (at == Text::npos) break;
  }
}

std::wstring WidePath(const Text& path) {
  // With an explicit size the count leaves out a terminating null, so the string gets exactly the
  // converted characters.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                           nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  // The narrow functions, and the wide ones without this form, stop at MAX_PATH.
  if (wide.size() >= MAX_PATH && wide.size() > 2 && wide[1] == L':') wide = L"\\\\?\\" + wide;
  return wide;
}

bool WriteBytes(const Text& path, const std::string& bytes) {
  base::UniqueHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
         written == bytes.size();
}

// A file that cannot be opened gives none, an empty file an empty string; RunUnixScript relies on
// this to tell "not there yet" from a result.
std::optional<std::string> ReadBytes(const Text& path) {
  base::UniqueHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

bool Exists(const Text& path) {
  return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string UnixPath(const Text& windowsPath) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  // Wine's kernel32 exports this function and Windows' own does not; there the result is an empty
  // string. The lookup happens once.
  static const auto toUnix = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  // The -1 makes the count include the terminating null, which the call below needs.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  std::wstring wide(length, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), length);
  char* unixName = toUnix(wide.c_str());
  if (!unixName) return {};
  std::string result(unixName);
  ::HeapFree(::GetProcessHeap(), 0, unixName);
  return result;
}

// Also gives -1 when the script file cannot be written or the shell cannot be started. A timeout
// ends the waiting, not the script.
int RunUnixScript(const std::string& script, DWORD timeoutMs) {
  static int serial = 0;
  const Text folder = "C:\\mirabelt-compose-scripts";
  MakeFolders(folder);
  const Text name = folder + "\\run" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(++serial);
  // Process ids are reused, so a result left by an earlier run could otherwise be taken for this
  // one's.
  const Text rcFile = name + ".rc";
  ::DeleteFileA(rcFile.c_str());
  const std::string rcUnix = UnixPath(rcFile);
  // The parentheses run the script in a subshell, so an "exit 3" inside it still lets the echo
  // write 3. The code goes to a .tmp file that is then renamed, so the polling below never reads a
  // half-written result.
  const std::string body = "export LC_ALL=C\n(\n" + script + "\n)\necho $? > '" + rcUnix +
                           ".tmp' && mv '" + rcUnix + ".tmp' '" + rcUnix + "'\n";
  if (!WriteBytes(name + ".sh", body)) return -1;

  std::string commandLine = "Z:\\bin\\sh \"" + UnixPath(name + ".sh") + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return -1;
  }
  base::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
  // Counts the sleeps alone: 120000 means up to 2400 looks, 50 ms apart.
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    if (auto rc = ReadBytes(rcFile)) return std::atoi(rc->c_str());
    ::Sleep(50);
  }
  return -1;
}

// Pumping matters because a message sent from the job's thread to a window of this one blocks the
// sender until this thread handles it. The handles in `boxes` belong to closed boxes by the time
// this returns, so read a box's text inside `onBox`.
PumpResult RunJobPumping(DWORD timeoutMs, const char* boxTitle,
                         const std::function<void(HWND)>& onBox) {
  PumpResult result;
  base::UniqueHandle thread(::CreateThread(nullptr, 0, JobThreadRoutine, nullptr, 0, nullptr));
  if (!thread) return result;
  const HANDLE handle = thread.Get();
  const DWORD start = ::GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) break;
    // Wakes for the thread's end, for a message, or after 50 ms at most, so a box is noticed even
    // when this thread gets no messages.
    const DWORD wait = ::MsgWaitForMultipleObjects(1, &handle, FALSE,
                                                   std::min<DWORD>(50, timeoutMs - elapsed),
                                                   QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) {
      result.ended = true;
      break;
    }
    PumpOnce();
    if (boxTitle) {
      if (HWND box = ::FindWindowA("#32770", boxTitle); box && ::IsWindowVisible(box)) {
        result.boxes.push_back(box);
        if (onBox) onBox(box);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        // Let it go before looking again, so one box is not counted twice.
        while (::IsWindow(box) && ::GetTickCount() - start < timeoutMs) {
          ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
          PumpOnce();
        }
      }
    }
  }
  // A job that hangs must not hold up the rest of the tests.
  if (!result.ended) ::TerminateThread(handle, 1);
  // The loop breaks without pumping once the thread has ended, so messages it posted last are
  // handled here.
  PumpOnce();
  return result;
}

namespace {

BOOL CALLBACK AppendStaticText(HWND child, LPARAM param) {
  char className[32] = {};
  ::GetClassNameA(child, className, sizeof className);
  if (::lstrcmpiA(className, "Static") == 0) {
    char buffer[1024] = {};
    ::GetWindowTextA(child, buffer, sizeof buffer);
    *reinterpret_cast<Text*>(param) += buffer;
  }
  // TRUE keeps the enumeration going to the next child.
  return TRUE;
}

}  // namespace

Text MessageBoxText(HWND box) {
  Text text;
  ::EnumChildWindows(box, AppendStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The return value becomes the exit code: 2 without the variable, 3 when the command line cannot
// be split, 4 when the record is not fully written.
int RecordArguments() {
  char file[MAX_PATH] = {};
  if (::GetEnvironmentVariableA(kArgumentsFileVariable, file, MAX_PATH) == 0) return 2;
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return 3;
  // One record per run: the count, then each argument's length and its UTF-16 units.
  std::string record;
  const auto put = [&record](std::uint32_t value) {
    record.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  // The program name counts as an argument. For "a" and "bc" the record is 4 + (4 + 2) + (4 + 4) =
  // 18 bytes.
  put(static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::uint32_t length = static_cast<std::uint32_t>(::lstrlenW(arguments[i]));
    put(length);
    record.append(reinterpret_cast<const char*>(arguments[i]), length * sizeof(wchar_t));
  }
  ::LocalFree(arguments);
  // Append access puts the record after those of earlier runs, and OPEN_ALWAYS creates the file
  // for the first.
  base::UniqueHandle out(::CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!out || !::WriteFile(out.Get(), record.data(), static_cast<DWORD>(record.size()), &written,
                           nullptr) ||
      written != record.size()) {
    return 4;
  }
  return 0;
}

std::optional<std::vector<Arguments>> RecordedArguments(const Text& file) {
  const auto bytes = ReadBytes(file);
  if (!bytes) return std::nullopt;
  std::vector<Arguments> runs;
  std::size_t at = 0;
  const auto take = [&](std::uint32_t& value) {
    // `at` never passes the end, so this subtraction cannot wrap.
    if (bytes->size() - at < sizeof value) return false;
    std::memcpy(&value, bytes->data() + at, sizeof value);
    at += sizeof value;
    return true;
  };
  while (at < bytes->size()) {
    std::uint32_t count = 0;
    if (!take(count)) return std::nullopt;
    Arguments run;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t length = 0;
      // Dividing the bytes left, rather than multiplying the length, keeps a huge length in a
      // damaged file from overflowing the check.
      if (!take(length) || (bytes->size() - at) / sizeof(wchar_t) < length) return std::nullopt;
      std::wstring argument(length, L'\0');
      std::memcpy(argument.data(), bytes->data() + at, length * sizeof(wchar_t));
      at += length * sizeof(wchar_t);
      run.push_back(std::move(argument));
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

BarRecorder::BarRecorder() {
  TestWindow();
  const toolkit::Unit* bar = toolkit::FindUnit(kProgressBar);
  if (!bar || !bar->Handle()) {
    ADD_FAILURE() << "the test window's progress bar is not there";
    return;
  }
  bar_ = bar->Handle();
  // Set before the procedure is swapped, since Proc uses it without a null check.
  gRecorder = this;
  previous_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarRecorder::Proc)));
}

BarRecorder::~BarRecorder() {
  if (!bar_) return;
  // The window may have been closed before the recorder ends. The old procedure goes back before
  // gRecorder is cleared, for the same reason as in the constructor.
  if (::IsWindow(bar_)) ::SetWindowLongPtrA(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  gRecorder = nullptr;
}

int BarRecorder::Shown() const {
  if (!bar_) return -1;
  return static_cast<int>(::SendMessageA(bar_, PBM_GETPOS, 0, 0));
}

LRESULT CALLBACK BarRecorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BarRecorder* self = gRecorder;
  // The control handles the message first, so the position asked for below is the new one. Sent
  // and shown can differ because the control clamps to its range: with an upper end of 100,
  // sending 150 records {150, 100}.
  const LRESULT result = ::CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
  if (message == PBM_SETPOS) {
    const int shown = static_cast<int>(::CallWindowProcA(self->previous_, hwnd, PBM_GETPOS, 0, 0));
    self->writes_.push_back({static_cast<int>(wParam), shown});
  }
  return result;
}

}  // namespace jobtest
