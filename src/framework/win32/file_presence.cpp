#include "framework/win32/file_presence.h"

#include <windows.h>

#include <atomic>

#include "framework/win32/handles.h"

namespace win32 {
namespace {

// Shared by the caller and the thread; the last one to let go deletes it.
struct Probe {
  std::atomic<int> holders{2};
  std::wstring path;
  fw::Os::Presence result = fw::Os::Presence::NoAnswer;
  void Release() {
    if (--holders == 0) delete this;
  }
};

// "X:\" or "\\server\share\" of a full path; empty for anything else.
std::wstring RootOf(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return path.substr(0, 3);
  if (path.compare(0, 2, L"\\\\") != 0) return {};
  size_t server = path.find(L'\\', 2);
  if (server == std::wstring::npos) return {};
  size_t share = path.find(L'\\', server + 1);
  return share == std::wstring::npos ? path + L"\\" : path.substr(0, share + 1);
}

fw::Os::Presence Ask(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? fw::Os::Presence::Absent : fw::Os::Presence::Present;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME)
    return fw::Os::Presence::NoAnswer;  // not ready, no network, refused: not known to be gone
  // A missing drive or share says nothing about the file on it.
  const std::wstring root = RootOf(path);
  if (!root.empty() && GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) return fw::Os::Presence::NoAnswer;
  return fw::Os::Presence::Absent;
}

DWORD WINAPI ProbeThread(void* parameter) {
  auto* probe = static_cast<Probe*>(parameter);
  // No "insert a disk" box from the system on this thread.
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, nullptr);
  probe->result = Ask(probe->path);
  probe->Release();
  return 0;
}

}  // namespace

fw::Os::Presence FilePresenceWithin(const std::wstring& path, uint32_t waitMs) {
  auto* probe = new Probe;
  probe->path = path;
  KernelHandle thread(CreateThread(nullptr, 0, &ProbeThread, probe, 0, nullptr));
  if (!thread) {
    delete probe;
    return fw::Os::Presence::NoAnswer;
  }
  fw::Os::Presence result = fw::Os::Presence::NoAnswer;
  if (WaitForSingleObject(thread.Get(), waitMs) == WAIT_OBJECT_0) result = probe->result;
  probe->Release();
  return result;
}

}  // namespace win32
