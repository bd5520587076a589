/*
 * Names a process by its executable as the process snapshot lists it, keeping up to 64 answers
 * keyed by id and start time. Of asks the start time first and returns a kept name only when both
 * match; otherwise it walks the snapshot.
 */
#include "framework/win32/process_names.h"

#include <tlhelp32.h>

#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

namespace {

constexpr size_t kMaxKnown = 64;

bool StartTime(DWORD pid, FILETIME& started) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  FILETIME exited, kernel, user;
  return process && GetProcessTimes(process.Get(), &started, &exited, &kernel, &user);
}

std::string FromSnapshot(DWORD pid) {
  KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return {};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == pid) {
      // Terminated in case the name fills the whole array.
      entry.szExeFile[ARRAYSIZE(entry.szExeFile) - 1] = L'\0';
      return Narrow(entry.szExeFile);
    }
  }
  return {};
}

}  // namespace

std::string ProcessNames::Of(DWORD pid) {
  FILETIME started{};
  // A process we may not open is named afresh each time.
  if (!StartTime(pid, started)) return FromSnapshot(pid);
  for (const Known& k : known_)
    if (k.pid == pid && CompareFileTime(&k.started, &started) == 0) return k.name;
  std::string name = FromSnapshot(pid);
  // An id missing from the snapshot is not kept, so the next call walks again.
  if (name.empty()) return name;
  // At 64 entries the oldest, pushed first, is dropped.
  if (known_.size() == kMaxKnown) known_.erase(known_.begin());
  known_.push_back({pid, started, name});
  return name;
}

}  // namespace win32
