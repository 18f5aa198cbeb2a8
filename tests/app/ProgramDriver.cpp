/*
 * Drives the program from a separate process under Wine, through window messages, and looks at the
 * results from outside. A Program starts the executable, waits for its window and picks out the
 * controls; its other methods then send or post messages to them. The free functions read and
 * write files, take snapshots of processes and threads, and read message boxes. Shell commands and
 * video probes run on the build machine, and their answers come back through files that are
 * polled.
 */
#include "tests/app/ProgramDriver.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <commctrl.h>
#include <tlhelp32.h>

#include "winutil/WindowSearch.h"

namespace driver {
namespace {

constexpr DWORD kMessageTimeoutMs = 5000;
constexpr DWORD kWindowWaitMs = 30000;
constexpr int kMessageTextId = 0xFFFF;

std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

// Waits at most five seconds, less when the target hangs. The result then stays 0, so a caller
// cannot tell a failed send from a true answer of 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                        &result);
  return static_cast<LRESULT>(result);
}

BOOL CALLBACK AddChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

// EnumChildWindows also visits the children of children, so units inside a group box are in the
// list.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, AddChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

int TopOf(HWND window) {
  RECT r = {};
  ::GetWindowRect(window, &r);
  return r.top;
}

std::string ReadTextOf(HWND window) {
  const int length = static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
  // One more byte than the length, for the closing zero that WM_GETTEXT writes. An empty text thus
  // still has a buffer of one byte.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // Cuts at the first zero. Without one, find gives npos and the minimum keeps the whole size.
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

// Gives the ids of the processes that `keep` accepts at the moment of the snapshot; the list is
// empty when no snapshot can be taken.
template <typename Keep>
std::vector<DWORD> ProcessesWhere(Keep keep) {
  std::vector<DWORD> ids;
  base::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more;
       more = ::Process32Next(snapshot.Get(), &entry)) {
    if (keep(entry)) ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

}  // namespace

// Wine shows the root of the build machine as drive Z:, so "/tmp/a" becomes "Z:\tmp\a".
std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Drops the first two characters as the drive, whichever letter it is, so the path has to begin
// with one.
std::string UnixPath(const std::string& windowsPath) {
  std::string path = windowsPath.substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool FileIsThere(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that cannot be opened and an empty file both give an empty string. Sharing is for reading
// only, so the open fails while another Windows handle may write to the file.
std::string ReadFileBytes(const std::string& path) {
  base::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

// True only when the file opened and every byte was written. An existing file is emptied first.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  base::UniqueHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD put = 0;
  return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                             nullptr) &&
         put == bytes.size();
}

void MakeFolder(const std::string& path) {
  // Starts behind "Z:\" and creates each level in turn: "Z:\a\b" gives "Z:\a" at 4 and the whole
  // path at 6. A level that already exists makes the call fail, which is ignored.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') ::CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

std::string UnixFileName(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // Only Wine's kernel32 exports this function; elsewhere the lookup gives null and the result is
  // an empty string.
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  // Each byte becomes one wide character, which holds for ASCII paths.
  const std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = toUnix(wide.c_str());
  if (!unix) return std::string();
  // Copied first, because the buffer from Wine is on the process heap and is freed next.
  std::string path(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return path;
}

// True only when the command ended with exit code 0 within `ms`. On a timeout the command is left
// running.
bool RunUnixShell(const std::string& command, DWORD ms) {
  static int runCount = 0;
  const std::string mark =
      std::string(MIRABELT_E2E_DIR) + "/shell-" + std::to_string(++runCount) + ".status";
  ::DeleteFileA(WindowsPath(mark).c_str());
  // The exit code goes to a ".part" file that is then renamed, so the awaited name never shows a
  // half-written status. The command stands inside double quotes and must not bring unescaped ones
  // of its own.
  std::string commandLine = WindowsPath("/bin/sh") + " -c \"(" + command + "); echo $? >'" +
                            mark + ".part' && mv '" + mark + ".part' '" + mark + "'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return false;
  }
  base::UniqueHandle process(info.hProcess);
  base::UniqueHandle thread(info.hThread);
  // Wine gives no handle to wait on for a program of the build machine, nor its exit
  // code: the status file, whole once it has its name, gives both.
  const DWORD start = ::GetTickCount();
  while (!FileIsThere(WindowsPath(mark))) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0.
    if (::GetTickCount() - start >= ms) return false;
    ::Sleep(20);
  }
  const std::string status = ReadFileBytes(WindowsPath(mark));
  ::DeleteFileA(WindowsPath(mark).c_str());
  return status == "0\n";
}

Program::Program(const std::string& exePath) {
  const std::string folder = exePath.substr(0, exePath.rfind('\\'));
  std::string commandLine = "\"" + exePath + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
    return;
  }
  base::UniqueHandle thread(info.hThread);
  // Kept before the window is looked for, so that the destructor can still end a program whose
  // window never appeared.
  process_.Reset(info.hProcess);
  id_ = info.dwProcessId;
  main_ = winutil::FindProcessWindow(static_cast<std::int32_t>(id_), std::nullopt, std::nullopt,
                                     kWindowWaitMs);
  if (!main_) return;

  std::vector<HWND> edits;
  for (HWND child : Children(main_)) {
    const std::string className = ClassOf(child);
    if (className == "Edit") edits.push_back(child);
    if (className == "msctls_progress32") bar_ = child;
    if (className == "Button" && ReadTextOf(child) == "开始生成") startButton_ = child;
  }
  // The source box stands above the output box.
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) { return TopOf(a) < TopOf(b); });
  // The boxes are told apart by height alone, so they are assigned only when exactly two were
  // found.
  if (edits.size() == 2) {
    sourceBox_ = edits[0];
    outputBox_ = edits[1];
  }
}

Program::~Program() {
  // WaitForEnd gives an optional, so a program that ended with code 0 still counts as ended here.
  if (!process_ || WaitForEnd(0)) return;
  Close();
  // Asked to close first, and killed only after 15 seconds without an end.
  if (!WaitForEnd(15000)) ::TerminateProcess(process_.Get(), 1);
}

void Program::Type(HWND box, const std::string& text) const {
  Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string Program::TextOf(HWND window) const { return ReadTextOf(window); }

// Returns once the button's handler has returned, or at the send timeout.
void Program::Click(HWND button) const { Send(button, BM_CLICK, 0, 0); }

// Posted, so the caller can go on while the handler still runs, for instance to look at a message
// box it opened.
void Program::ClickWithoutWaiting(HWND button) const {
  ::PostMessageA(button, BM_CLICK, 0, 0);
}

int Program::BarPosition() const { return static_cast<int>(Send(bar_, PBM_GETPOS, 0, 0)); }

int Program::BarMaximum() const {
  // FALSE asks PBM_GETRANGE for the upper limit.
  return static_cast<int>(Send(bar_, PBM_GETRANGE, FALSE, 0));
}

// WM_NULL does nothing; its answer shows that the window's thread is handling messages again.
void Program::Sync() const { Send(main_, WM_NULL, 0, 0); }

void Program::Close() const { ::PostMessageA(main_, WM_CLOSE, 0, 0); }

// No value means still running after `ms`; otherwise the exit code.
std::optional<DWORD> Program::WaitForEnd(DWORD ms) const {
  if (::WaitForSingleObject(process_.Get(), ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  ::GetExitCodeProcess(process_.Get(), &code);
  return code;
}

namespace {
bool IsTranscoder(const PROCESSENTRY32& p) { return lstrcmpiA(p.szExeFile, "video.dll") == 0; }
}  // namespace

std::vector<DWORD> TranscoderProcesses() { return ProcessesWhere(IsTranscoder); }

// Wine may start its desktop process as a child of the first program with a window;
// only FFmpeg counts.
std::vector<DWORD> TranscoderChildren(DWORD parentId) {
  return ProcessesWhere([parentId](const PROCESSENTRY32& p) {
    return IsTranscoder(p) && p.th32ParentProcessID == parentId;
  });
}

std::set<DWORD> ThreadsOf(DWORD processId) {
  std::set<DWORD> ids;
  // A thread snapshot covers the whole system whatever id is passed, hence the owner check below.
  base::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return ids;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more;
       more = ::Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == processId) ids.insert(entry.th32ThreadID);
  }
  return ids;
}

// Opens the threads in `now` that are not in `before`, with just the right to wait on them. One
// that has ended and can no longer be opened is left out.
std::vector<base::UniqueHandle> OpenThreadsBesides(const std::set<DWORD>& now,
                                                   const std::set<DWORD>& before) {
  std::vector<base::UniqueHandle> threads;
  for (DWORD id : now) {
    if (before.count(id)) continue;
    base::UniqueHandle thread(::OpenThread(SYNCHRONIZE, FALSE, id));
    if (thread) threads.push_back(std::move(thread));
  }
  return threads;
}

bool InAnyJob(HANDLE process) {
  BOOL inJob = TRUE;
  // A null job asks about any job at all. A failed query counts as being in one.
  return !::IsProcessInJob(process, nullptr, &inJob) || inJob;
}

HWND FindMessageBox(DWORD processId) {
  // "#32770" is the window class of dialogs, message boxes included. Each search resumes behind
  // the last hit, until a visible one of this process turns up.
  for (HWND h = ::FindWindowExA(nullptr, nullptr, "#32770", nullptr); h;
       h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == processId && ::IsWindowVisible(h)) return h;
  }
  return nullptr;
}

BoxContent ReadMessageBox(HWND box) {
  BoxContent content;
  content.title = ReadTextOf(box);
  content.text = ReadTextOf(::GetDlgItem(box, kMessageTextId));
  content.owner = ::GetWindow(box, GW_OWNER);
  for (HWND child : Children(box)) {
    const std::string className = ClassOf(child);
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(className.c_str(), "Button") == 0 && ::IsWindowVisible(child)) {
      content.buttons.push_back(::GetDlgCtrlID(child));
    }
    // A Static of the icon type counts only when it really holds an icon.
    if (lstrcmpiA(className.c_str(), "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        Send(child, STM_GETICON, 0, 0) != 0) {
      content.hasIcon = true;
    }
  }
  return content;
}

namespace {

std::optional<VideoFacts> ReadReport(const std::string& path) {
  std::istringstream lines(ReadFileBytes(path));
  VideoFacts facts;
  int found = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "width") facts.width = std::atoi(value.c_str()), ++found;
    if (key == "height") facts.height = std::atoi(value.c_str()), ++found;
    if (key == "duration") facts.duration = std::atof(value.c_str()), ++found;
  }
  // All three values are needed; a report that is absent or still incomplete gives none, and Probe
  // then tries again.
  if (found != 3) return std::nullopt;
  return facts;
}

}  // namespace

std::optional<VideoFacts> Probe(const std::string& windowsPath) {
  static int probeCount = 0;
  // A number of its own for each call, and the deletion below, keep an earlier report from being
  // taken for this answer.
  const std::string report =
      std::string(MIRABELT_E2E_DIR) + "/probe-" + std::to_string(++probeCount) + ".txt";
  ::DeleteFileA(WindowsPath(report).c_str());
  // Wine starts a program of the build machine as it starts a Windows one, but its
  // exit code does not come through: the report file is the answer.
  std::string commandLine = WindowsPath(MIRABELT_HOST_FFPROBE) +
                            " -v error -select_streams v:0 -show_entries "
                            "stream=width,height:format=duration -of default=nw=1 -o \"" +
                            report + "\" \"" + UnixPath(windowsPath) + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return std::nullopt;
  }
  base::UniqueHandle process(info.hProcess);
  base::UniqueHandle thread(info.hThread);
  // Nor can such a process be waited for: the answer is there once the report is whole.
  const DWORD start = ::GetTickCount();
  do {
    if (auto facts = ReadReport(WindowsPath(report))) return facts;
    ::Sleep(50);
  } while (::GetTickCount() - start < 30000);
  return std::nullopt;
}

}  // namespace driver
