#include "framework/win32/shell_icons.h"

#include <shellapi.h>
#include <objbase.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <deque>
#include <utility>
#include <vector>

#include "formats/shell_link.h"
#include "framework/dpi.h"
#include "framework/icon_wire.h"
#include "framework/win32/dpi.h"
#include "framework/win32/handles.h"
#include "framework/win32/icon_pixels.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

namespace {

std::optional<fw::Image> ShellIconPixels(const std::wstring& path, UINT flags) {
  SHFILEINFOW info{};
  // The result is the system image list, which is not ours to destroy.
  DWORD_PTR list = SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, flags);
  Icon icon(info.hIcon);
  if (!list || !icon) return std::nullopt;
  // At a high DPI the shell's small icon is larger than 16: kept at its size too.
  return IconPixels(icon.Get(), fw::SmallIconSize(SystemDpi()));
}

// Type name, then the icon with the overlay for a shortcut, as LoadLinks
// asked on its own thread before.
std::optional<fw::Image> ShellSmallIconOf(const std::wstring& path) {
  SHFILEINFOW typeInfo{};
  bool shortcut = false;
  if (SHGetFileInfoW(path.c_str(), 0, &typeInfo, sizeof typeInfo, SHGFI_TYPENAME)) {
    typeInfo.szTypeName[ARRAYSIZE(typeInfo.szTypeName) - 1] = L'\0';
    shortcut = Narrow(typeInfo.szTypeName) == fw::Os::kShortcutTypeName;
  }
  return ShellSmallIconPixels(path, shortcut);
}

// ---- the pipe between the program and its helper: each message is its
// length as four bytes, then that many bytes.

constexpr uint32_t kMaxQuestionBytes = 64 * 1024;
constexpr uint32_t kMaxAnswerBytes = 4 * 1024 * 1024;

bool ReadAll(HANDLE from, void* into, DWORD count) {
  auto* at = static_cast<char*>(into);
  while (count > 0) {
    DWORD n = 0;
    if (!ReadFile(from, at, count, &n, nullptr) || n == 0) return false;
    at += n;
    count -= n;
  }
  return true;
}

bool WriteAll(HANDLE to, const void* from, DWORD count) {
  const auto* at = static_cast<const char*>(from);
  while (count > 0) {
    DWORD n = 0;
    if (!WriteFile(to, at, count, &n, nullptr) || n == 0) return false;
    at += n;
    count -= n;
  }
  return true;
}

bool WriteMessage(HANDLE to, const void* bytes, uint32_t count) {
  return WriteAll(to, &count, sizeof count) && WriteAll(to, bytes, count);
}

bool ReadMessage(HANDLE from, std::string& bytes, uint32_t limit) {
  uint32_t count = 0;
  if (!ReadAll(from, &count, sizeof count) || count > limit) return false;
  bytes.resize(count);
  return count == 0 || ReadAll(from, bytes.data(), count);
}

constexpr wchar_t kWarmUpPrefix[] = L"stavlo-icons-";

// The shortcut the helper of this pid warms up on; empty without a temporary folder.
std::wstring WarmUpShortcut(DWORD pid) {
  wchar_t temp[MAX_PATH + 1] = L"";
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return {};
  return std::wstring(temp, n) + kWarmUpPrefix + std::to_wstring(pid) + L".lnk";
}

// A helper ended while it started (the program exiting then) leaves its
// shortcut behind: those of helpers no longer running go.
void RemoveLeftoverShortcuts(const std::wstring& temp) {
  WIN32_FIND_DATAW found{};
  FindHandle find(FindFirstFileW((temp + kWarmUpPrefix + L"*.lnk").c_str(), &found));
  if (!find) return;
  do {
    const DWORD pid = wcstoul(found.cFileName + std::size(kWarmUpPrefix) - 1, nullptr, 10);
    KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process || WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0)
      DeleteFileW((temp + found.cFileName).c_str());
  } while (FindNextFileW(find.Get(), &found));
}

// The shell's first icon question makes its icon cache, and its first about a
// shortcut loads what reads one: each takes longer than a link's question may.
// That is the helper's start-up, done before it says it is up, on a shortcut
// to this program made for it and removed again.
void WarmUp() {
  const std::wstring program = ProgramPath();
  ShellSmallIconOf(program);
  wchar_t temp[MAX_PATH + 1] = L"";
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  formats::ShellLinkData link;
  link.target = Narrow(program);
  const std::optional<std::string> bytes = formats::EncodeShellLink(link);
  if (n == 0 || n > MAX_PATH || !bytes) return;
  RemoveLeftoverShortcuts(std::wstring(temp, n));
  const std::wstring shortcut = WarmUpShortcut(GetCurrentProcessId());
  {
    KernelHandle file(CreateFileW(shortcut.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                                  nullptr));
    if (!file) return;
    const bool written = WriteAll(file.Get(), bytes->data(), static_cast<DWORD>(bytes->size()));
    file.Reset();
    if (written) ShellSmallIconOf(shortcut);
  }
  DeleteFileW(shortcut.c_str());
}

// The links' icons asked of the helper process from this thread, without
// waiting: questions go down one pipe, a few ahead; answers come up the other
// and are read when polled. The helper does all the waiting on the shell, so
// this process makes neither the shell's image lists nor another thread.
class HelperIconWorker : public fw::Os::ShellIconWorker {
 public:
  static std::unique_ptr<HelperIconWorker> Start() {
    const std::wstring program = ProgramPath();
    if (program.empty()) return nullptr;
    // Only the helper's ends are inherited. A process started meanwhile by
    // another thread that inherits handles would keep them open; the
    // program starts none such.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE theirIn = nullptr, ourOut = nullptr, ourIn = nullptr, theirOut = nullptr;
    if (!CreatePipe(&theirIn, &ourOut, &inherit, kPipeBytes)) return nullptr;
    KernelHandle theirInHeld(theirIn), ourOutHeld(ourOut);
    if (!CreatePipe(&ourIn, &theirOut, &inherit, kPipeBytes)) return nullptr;
    KernelHandle ourInHeld(ourIn), theirOutHeld(theirOut);
    if (!SetHandleInformation(ourOut, HANDLE_FLAG_INHERIT, 0) || !SetHandleInformation(ourIn, HANDLE_FLAG_INHERIT, 0))
      return nullptr;
    // Set while the helper may go on to its next question (Hold).
    KernelHandle go(CreateEventW(&inherit, TRUE, TRUE, nullptr));
    if (!go) return nullptr;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = theirIn;
    si.hStdOutput = theirOut;
    std::wstring command = L"\"" + program + L"\" " + kShellIconServerSwitch + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(go.Get()));
    PROCESS_INFORMATION pi{};
    // Below normal: icons are worth less than the user's clicks.
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | BELOW_NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
      return nullptr;
    KernelHandle thread(pi.hThread);
    auto worker = std::unique_ptr<HelperIconWorker>(new HelperIconWorker);
    worker->process_ = KernelHandle(pi.hProcess);
    worker->pid_ = pi.dwProcessId;
    worker->toHelper_ = std::move(ourOutHeld);
    worker->fromHelper_ = std::move(ourInHeld);
    worker->go_ = std::move(go);
    worker->started_ = GetTickCount();
    return worker;
  }

  ~HelperIconWorker() override {
    // Whatever it is doing, nothing of it is wanted any more.
    End();
  }

  void Ask(uint64_t id, const std::string& path, uint32_t now) override {
    queue_.emplace_back(id, Wide(path));
    SendAhead(now);
  }

  void Hold(bool held, uint32_t now) override {
    if (held == held_) return;
    held_ = held;
    if (held) {
      ResetEvent(go_.Get());
      return;
    }
    SetEvent(go_.Get());
    // The question waiting for the hold to end has been in the shell from now on.
    busySince_ = now;
  }

  Progress Poll(uint32_t now) override {
    Progress p;
    if (!ended_) {
      // Looked at before reading: all a dead helper wrote is in the pipe by then.
      const bool dead = WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
      ReadAnswers(now, p.answers);
      // One that never comes up is ended like one that died.
      if (dead || failed_ || (!ready_ && now - started_ > kStartLimitMs)) End();
    }
    if (!ended_) SendAhead(now);
    if (failed_) End();
    if (ended_) {
      // What it had not answered is the asker's to ask again.
      p.ended = true;
      if (ready_ && !inFlight_.empty()) p.busy = inFlight_.front().id;
      return p;
    }
    // Until it is up nothing is busy: its start has a limit of its own. While
    // held it waits for us, so nothing of it is late.
    if (!held_ && ready_ && !inFlight_.empty()) p.busy = inFlight_.front().id;
    p.busySince = busySince_;
    return p;
  }

 private:
  static constexpr DWORD kPipeBytes = 64 * 1024;
  static constexpr size_t kAhead = 8;  // questions in the pipe besides the one in the shell
  static constexpr uint32_t kStartLimitMs = 10000;
  static constexpr DWORD kEndWaitMs = 500;

  HelperIconWorker() = default;

  // Ends the helper, if it has not ended by itself. One that had not said it
  // was up may have left its shortcut: that goes once the process is gone
  // (its name stays its own while we hold the process).
  void End() {
    if (ended_) return;
    ended_ = true;
    TerminateProcess(process_.Get(), 1);
    if (ready_) return;
    WaitForSingleObject(process_.Get(), kEndWaitMs);
    const std::wstring shortcut = WarmUpShortcut(pid_);
    if (!shortcut.empty()) DeleteFileW(shortcut.c_str());
  }

  void SendAhead(uint32_t now) {
    while (!failed_ && !ended_ && !queue_.empty() && inFlight_.size() <= kAhead) {
      const std::wstring& path = queue_.front().second;
      const uint32_t bytes = static_cast<uint32_t>(path.size() * sizeof(wchar_t));
      // A pipe that is full would make this thread wait; one question alone
      // always goes, since the helper is then reading.
      if (!inFlight_.empty() && inFlightBytes_ + bytes + 4 > kPipeBytes) break;
      if (!WriteMessage(toHelper_.Get(), path.data(), bytes)) {
        failed_ = true;
        break;
      }
      if (inFlight_.empty()) busySince_ = now;
      inFlight_.push_back({queue_.front().first, bytes + 4});
      inFlightBytes_ += bytes + 4;
      queue_.pop_front();
    }
  }

  void ReadAnswers(uint32_t now, std::vector<fw::Os::ShellIconAnswer>& answers) {
    if (failed_) return;
    DWORD available = 0;
    if (!PeekNamedPipe(fromHelper_.Get(), nullptr, 0, nullptr, &available, nullptr)) {
      failed_ = true;  // it has ended
      return;
    }
    if (available > 0) {
      const size_t at = unread_.size();
      unread_.resize(at + available);
      DWORD n = 0;
      if (!ReadFile(fromHelper_.Get(), unread_.data() + at, available, &n, nullptr)) n = 0;
      unread_.resize(at + n);
    }
    size_t used = 0;
    for (;;) {
      uint32_t count = 0;
      if (unread_.size() - used < sizeof count) break;
      std::memcpy(&count, unread_.data() + used, sizeof count);
      if (count > kMaxAnswerBytes) {
        failed_ = true;
        break;
      }
      if (unread_.size() - used - sizeof count < count) break;
      const std::string message = unread_.substr(used + sizeof count, count);
      used += sizeof count + count;
      if (!ready_) {
        // Its first message says it is up; the clock of the first question starts now.
        ready_ = true;
        busySince_ = now;
        continue;
      }
      uint32_t took = 0;
      fw::DecodedIconAnswer answer;
      if (message.size() >= sizeof took) {
        std::memcpy(&took, message.data(), sizeof took);
        answer = fw::DecodeIconAnswer(message.substr(sizeof took));
      }
      if (!answer.valid || inFlight_.empty()) {
        failed_ = true;
        break;
      }
      answers.push_back({inFlight_.front().id, std::move(answer.icon), took});
      inFlightBytes_ -= inFlight_.front().bytes;
      inFlight_.pop_front();
      busySince_ = now;
    }
    unread_.erase(0, used);
  }

  KernelHandle process_, toHelper_, fromHelper_, go_;
  DWORD pid_ = 0;
  uint32_t started_ = 0, busySince_ = 0;
  // failed_: the pipe broke or carried nonsense; ended_: the helper is gone or being ended.
  bool ready_ = false, failed_ = false, ended_ = false, held_ = false;
  std::deque<std::pair<uint64_t, std::wstring>> queue_;  // not yet sent
  struct Sent {
    uint64_t id;
    uint32_t bytes;  // in the pipe, length included
  };
  std::deque<Sent> inFlight_;  // sent, in order
  size_t inFlightBytes_ = 0;
  std::string unread_;
};

// Where no helper starts: the shell asked on a thread of this process.
// The worker's state is held by the worker object and by its thread:
// whichever lets go last frees it, so a call stuck in the shell outlives us.
struct IconQuestions {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
  std::vector<std::pair<uint64_t, std::wstring>> waiting;  // front first
  size_t next = 0;
  std::vector<fw::Os::ShellIconAnswer> done;
  std::optional<uint64_t> busy;
  DWORD busySince = 0;
  bool stop = false;
};

DWORD WINAPI IconWorkerThread(void* held) {
  std::unique_ptr<std::shared_ptr<IconQuestions>> q(static_cast<std::shared_ptr<IconQuestions>*>(held));
  IconQuestions& s = **q;
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  AcquireSRWLockExclusive(&s.lock);
  for (;;) {
    while (!s.stop && s.next == s.waiting.size()) SleepConditionVariableSRW(&s.wake, &s.lock, INFINITE, 0);
    if (s.stop) break;
    auto [id, path] = std::move(s.waiting[s.next++]);
    s.busy = id;
    s.busySince = GetTickCount();
    ReleaseSRWLockExclusive(&s.lock);
    std::optional<fw::Image> icon;
    try {
      icon = ShellSmallIconOf(path);
    } catch (...) {
    }
    const DWORD took = GetTickCount() - s.busySince;
    AcquireSRWLockExclusive(&s.lock);
    s.busy.reset();
    if (!s.stop) s.done.push_back({id, std::move(icon), took});
  }
  ReleaseSRWLockExclusive(&s.lock);
  ::SetErrorMode(oldMode);
  if (com) CoUninitialize();
  return 0;
}

class ThreadIconWorker : public fw::Os::ShellIconWorker {
 public:
  explicit ThreadIconWorker(std::shared_ptr<IconQuestions> s) : s_(std::move(s)) {}
  ~ThreadIconWorker() override {
    AcquireSRWLockExclusive(&s_->lock);
    s_->stop = true;
    s_->waiting.clear();
    s_->done.clear();
    ReleaseSRWLockExclusive(&s_->lock);
    WakeConditionVariable(&s_->wake);
  }
  void Ask(uint64_t id, const std::string& path, uint32_t) override {
    AcquireSRWLockExclusive(&s_->lock);
    s_->waiting.emplace_back(id, Wide(path));
    ReleaseSRWLockExclusive(&s_->lock);
    WakeConditionVariable(&s_->wake);
  }
  Progress Poll(uint32_t) override {
    Progress p;
    AcquireSRWLockExclusive(&s_->lock);
    p.answers.swap(s_->done);
    p.busy = s_->busy;
    p.busySince = s_->busySince;
    // What was taken is not kept twice.
    if (s_->next == s_->waiting.size()) {
      s_->waiting.clear();
      s_->next = 0;
    }
    ReleaseSRWLockExclusive(&s_->lock);
    return p;
  }

 private:
  std::shared_ptr<IconQuestions> s_;
};

std::unique_ptr<fw::Os::ShellIconWorker> StartThreadIconWorker() {
  auto shared = std::make_shared<IconQuestions>();
  auto* held = new std::shared_ptr<IconQuestions>(shared);
  KernelHandle thread(CreateThread(nullptr, 256 * 1024, &IconWorkerThread, held,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) {
    delete held;
    return nullptr;
  }
  // Icons are worth less than the user's clicks: a thousand of them must not
  // slow the start-up they no longer hold up.
  SetThreadPriority(thread.Get(), THREAD_PRIORITY_BELOW_NORMAL);
  return std::make_unique<ThreadIconWorker>(shared);
}

}  // namespace

std::optional<fw::Image> ShellSmallIconPixels(const std::wstring& path, bool linkOverlay) {
  auto plain = ShellIconPixels(path, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX);
  if (!linkOverlay || !plain) return plain;
  // Wine's overlaid icon is the arrow alone; over the plain icon it is
  // what the shell shows everywhere else.
  auto overlaid = ShellIconPixels(path, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX | SHGFI_LINKOVERLAY);
  return overlaid ? fw::Over(*overlaid, *plain) : plain;
}

std::unique_ptr<fw::Os::ShellIconWorker> StartShellIconWorker() {
  if (auto helper = HelperIconWorker::Start()) return helper;
  return StartThreadIconWorker();
}

namespace {

// The program's hold event, inherited, named by its handle's value; null without one.
HANDLE HoldEventFromCommandLine() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return nullptr;
  wchar_t* end = nullptr;
  const unsigned long long value = argc == 3 ? wcstoull(argv[2], &end, 10) : 0;
  const bool whole = end && *end == L'\0' && end != argv[2];
  LocalFree(argv);
  if (!whole || value == 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

}  // namespace

bool IsShellIconServer() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return false;
  const bool server = argc >= 2 && argc <= 3 && std::wstring(argv[1]) == kShellIconServerSwitch;
  LocalFree(argv);
  return server;
}

int RunShellIconServer() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!in || in == INVALID_HANDLE_VALUE || !out || out == INVALID_HANDLE_VALUE) return 1;
  const HANDLE go = HoldEventFromCommandLine();
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  WarmUp();
  // An empty message first: up and listening.
  if (!WriteMessage(out, "", 0)) return 1;
  std::string question;
  // Ends when the program closes the pipe, ends, or ends this process.
  while (ReadMessage(in, question, kMaxQuestionBytes) && question.size() % sizeof(wchar_t) == 0) {
    std::wstring path(question.size() / sizeof(wchar_t), L'\0');
    if (!path.empty()) std::memcpy(path.data(), question.data(), question.size());
    std::optional<fw::Image> icon;
    // Not longer than that, whatever the program says: it may have ended.
    if (go) WaitForSingleObject(go, fw::Os::kLongestIconHoldMs);
    const DWORD asked = GetTickCount();
    if (path.find(L'\0') == std::wstring::npos) {
      try {
        icon = ShellSmallIconOf(path);
      } catch (...) {
      }
    }
    // How long the shell took, then the icon.
    const uint32_t took = GetTickCount() - asked;
    std::string answer(reinterpret_cast<const char*>(&took), sizeof took);
    answer += fw::EncodeIconAnswer(icon);
    if (!WriteMessage(out, answer.data(), static_cast<uint32_t>(answer.size()))) break;
  }
  if (com) CoUninitialize();
  return 0;
}

}  // namespace win32
