#include "framework/atomic_save.h"

#include <algorithm>

namespace fw {

namespace {

// Writes and flushes a new file; on false none is left.
bool WriteWhole(FileSteps& steps, const std::string& path, const std::string& bytes) {
  if (!steps.Create(path)) {
    // A half-made file may be there all the same.
    steps.Remove(path);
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
  if (!written) steps.Remove(path);
  return written;
}

}  // namespace

std::string TemporaryFileFor(const std::string& path) { return path + ".new~"; }

bool SaveAtomically(FileSteps& steps, const std::string& path, const std::string& bytes) {
  const std::string temp = TemporaryFileFor(path);
  if (!WriteWhole(steps, temp, bytes)) return false;
  if (!steps.Replace(temp, path)) {
    steps.Remove(temp);
    return false;
  }
  return true;
}

namespace {

// wholeOnly: one file that cannot be written undoes the rest, and a file
// that cannot take its place keeps the journal for the next start.
std::vector<std::string> SaveSet(FileSteps& steps, const std::vector<FileToSave>& files, const std::string& journal,
                                 bool wholeOnly) {
  std::vector<std::string> failed;
  // A journal left by an earlier set would make a half-written one count.
  steps.Remove(journal);
  if (steps.Exists(journal)) {
    for (const FileToSave& f : files) failed.push_back(f.path);
    return failed;
  }
  std::vector<const FileToSave*> ready;
  for (const FileToSave& f : files) {
    if (steps.Replaceable(f.path) && WriteWhole(steps, TemporaryFileFor(f.path), f.bytes))
      ready.push_back(&f);
    else
      failed.push_back(f.path);
  }
  const bool undo = wholeOnly && !failed.empty();
  if (ready.empty()) return failed;
  // From here the new set is whole on the disk: a start that finds the
  // journal puts the rest of it in place.
  if (undo || !WriteWhole(steps, journal, std::string())) {
    for (const FileToSave* f : ready) {
      steps.Remove(TemporaryFileFor(f->path));
      failed.push_back(f->path);
    }
    return failed;
  }
  bool allInPlace = true;
  for (const FileToSave* f : ready) {
    const std::string temp = TemporaryFileFor(f->path);
    if (!steps.Replace(temp, f->path)) {
      allInPlace = false;
      failed.push_back(f->path);
      // The old file stays, and the caller says so; a later start must not
      // bring in what the user was told was not saved, unless the set is
      // to be whole.
      if (!wholeOnly) steps.Remove(temp);
    }
  }
  if (allInPlace || !wholeOnly) steps.Remove(journal);
  return failed;
}

}  // namespace

std::vector<std::string> SaveSetAtomically(FileSteps& steps, const std::vector<FileToSave>& files,
                                           const std::string& journal) {
  return SaveSet(steps, files, journal, false);
}

bool SaveSetWhole(FileSteps& steps, const std::vector<FileToSave>& files, const std::string& journal) {
  return SaveSet(steps, files, journal, true).empty();
}

void FinishFileSet(FileSteps& steps, const std::vector<std::string>& paths, const std::string& journal) {
  const bool whole = steps.Exists(journal);
  for (const std::string& path : paths) {
    const std::string temp = TemporaryFileFor(path);
    if (!steps.Exists(temp)) continue;
    // Without the journal the set was not yet whole: its old files are all
    // still in place.
    if (!whole || !steps.Replace(temp, path)) steps.Remove(temp);
  }
  if (whole) steps.Remove(journal);
}

}  // namespace fw
