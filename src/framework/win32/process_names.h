#pragma once
// The executable name of a process as the system's process snapshot reports
// it. Walking the snapshot takes milliseconds (many under Wine), and the hook
// waits for the answer on every gesture press, so each process is walked for
// once: a process keeps its name, and an id used again belongs to a process
// with another start time.
#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

class ProcessNames {
 public:
  std::string Of(DWORD pid);

 private:
  struct Known {
    DWORD pid;
    FILETIME started;
    std::string name;
  };
  std::vector<Known> known_;
};

}  // namespace win32
