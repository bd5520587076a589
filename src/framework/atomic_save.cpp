#include "framework/atomic_save.h"

#include <algorithm>

namespace fw {

std::string TemporaryFileFor(const std::string& path) { return path + ".new~"; }

bool SaveAtomically(FileSteps& steps, const std::string& path, const std::string& bytes) {
  const std::string temp = TemporaryFileFor(path);
  if (!steps.Create(temp)) {
    // A half-made file may be there all the same.
    steps.Remove(temp);
    return false;
  }
  // Writes of at most 1 MiB: some file systems refuse larger single writes.
  constexpr std::size_t kChunk = 1 << 20;
  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size();) {
    std::size_t n = 0;
    written = steps.Write(bytes.data() + done, std::min(bytes.size() - done, kChunk), n) && n > 0;
    done += n;
  }
  written = written && steps.Flush();
  steps.Close();
  if (!written || !steps.Replace(temp, path)) {
    steps.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace fw
