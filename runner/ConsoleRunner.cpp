// Runs a console program hidden, with its standard output and standard error on
// one anonymous pipe, and polls that pipe on the calling thread until the child
// has ended. The loop never sleeps and never blocks on the pipe, so window
// messages of the calling thread keep being processed while the child runs.
#include "runner/ConsoleRunner.h"

#include <mutex>
#include <vector>

#include "base/Scoped.h"
#include "runner/Piece.h"
#include "toolkit/Events.h"
#include "toolkit/Files.h"
#include "winutil/ChildProcesses.h"

namespace {

constexpr char kMissingSuffix[] = " 不存在";
constexpr char kPieceEnd[] = "\r\n";
constexpr int kReadBufferBytes = 1024;

// Every inheritable handle of this process goes into every child started with
// inheritance on. Two calls at once would each hand their write end to the other's
// child, and a pipe would stay open as long as the other child lives. Making the
// pipe, starting the child and closing our write end happen under one lock means
// no other call's write end is open and inheritable while a child starts.
std::mutex gStartLock;

struct Child {
  base::UniqueHandle process;
  base::UniqueHandle thread;
  DWORD id = 0;
};

Child StartChild(const Text& executablePath, const std::optional<Text>& commandLine,
                 base::UniqueHandle& readEnd) {
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof(security);
  security.lpSecurityDescriptor = nullptr;
  security.bInheritHandle = TRUE;

  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> commandBuffer;
  if (commandLine && !commandLine->empty()) {
    commandBuffer.assign(commandLine->begin(), commandLine->end());
    commandBuffer.push_back('\0');
  }
  char* command = commandBuffer.empty() ? nullptr : commandBuffer.data();
  // CreateProcessA refuses an empty directory; null keeps the caller's.
  Text folder = ChildWorkingFolder(executablePath);
  const char* directory = folder.empty() ? nullptr : folder.c_str();

  Child child;
  std::lock_guard<std::mutex> lock(gStartLock);
  base::UniqueHandle writeEnd;
  if (::CreatePipe(readEnd.Receive(), writeEnd.Receive(), &security, 0)) {
    // The child only writes. Holding the read end too, it could take output
    // meant for us.
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = writeEnd.Get();

  PROCESS_INFORMATION info{};
  if (::CreateProcessA(executablePath.c_str(), command, nullptr, nullptr, TRUE, 0, nullptr,
                       directory, &startup, &info)) {
    child.process.Reset(info.hProcess);
    child.thread.Reset(info.hThread);
    child.id = info.dwProcessId;
    // Ended with the program, at its exit routine or when it is killed. Only the
    // child goes into the job: what the program starts otherwise outlives it.
    winutil::KeepWithProgram(child.process.Get());
  }
  // Our copy of the write end goes now, still under the lock, so that no other
  // child inherits it.
  writeEnd.Reset();
  return child;
}

DWORD BytesWaiting(HANDLE readEnd) {
  DWORD waiting = 0;
  if (!::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) return 0;
  return waiting;
}

bool ChildRunning(const Child& child) {
  if (!child.process) return false;
  DWORD code = 0;
  if (::GetExitCodeProcess(child.process.Get(), &code) && code != STILL_ACTIVE) return false;
  // A child may also end with the code 259; only its handle tells that it ended.
  return ::WaitForSingleObject(child.process.Get(), 0) == WAIT_TIMEOUT;
}

// The state of one call while its child runs.
class Capture {
 public:
  Capture(HANDLE readEnd, const CaptureCallback& callback, Text* collected)
      : readEnd_(readEnd), callback_(callback), collected_(collected) {}

  // Reads once, only after a peek has found bytes waiting, so the read returns
  // at once. Gives the number of bytes read.
  DWORD ReadPiece() {
    ByteBuffer buffer = ZeroBytes(kReadBufferBytes);
    DWORD got = 0;
    if (!::ReadFile(readEnd_, buffer.data(), runner::kMaxReadBytes, &got, nullptr)) got = 0;
    runner::Piece piece = runner::HandlePiece(BytesLeft(buffer, static_cast<int>(got)), playPosition_);
    toolkit::ProcessPendingEvents();
    if (CompareTexts(piece.text, "") == 0) return got;
    status_ = std::move(piece.status);
    if (callback_) callback_(status_, playPosition_);
    if (collected_) collected_->append(piece.text).append(kPieceEnd);
    return got;
  }

 private:
  HANDLE readEnd_;
  const CaptureCallback& callback_;
  Text* collected_;
  Text playPosition_;
  Text status_;
};

}  // namespace

Text ChildWorkingFolder(const Text& executablePath) {
  return TextLeft(executablePath, FindTextReverse(executablePath, "\\"));
}

void RunConsoleCapture(const Text& executablePath, const std::optional<Text>& commandLine,
                       const CaptureCallback& callback, std::int32_t* processId,
                       Text* collectedOutput) {
  if (collectedOutput) collectedOutput->clear();

  if (!toolkit::PathExists(executablePath)) {
    Text report = JoinTexts({executablePath, kMissingSuffix});
    if (callback) callback(Text(), Text());
    if (collectedOutput) *collectedOutput = std::move(report);
    return;
  }

  base::UniqueHandle readEnd;
  Child child = StartChild(executablePath, commandLine, readEnd);
  if (processId) *processId = static_cast<std::int32_t>(child.id);

  Capture capture(readEnd.Get(), callback, collectedOutput);
  for (;;) {
    if (BytesWaiting(readEnd.Get()) == 0) {
      if (!ChildRunning(child)) break;
      toolkit::ProcessPendingEvents();
      continue;
    }
    capture.ReadPiece();
    toolkit::ProcessPendingEvents();
  }

  // What the child wrote after the last empty peek and before it ended still
  // waits. Read that much and no more: a grandchild may hold the write end open,
  // and neither its end nor its later output is waited for.
  DWORD left = BytesWaiting(readEnd.Get());
  while (left > 0) {
    DWORD got = capture.ReadPiece();
    if (got == 0) break;
    left = got < left ? left - got : 0;
    toolkit::ProcessPendingEvents();
  }
}
