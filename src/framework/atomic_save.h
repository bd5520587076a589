#pragma once
// Saving a file whole or not at all: a temporary file beside the target,
// written and flushed, then put in the target's place in one step. Every file
// the user keeps is saved this way; the steps are the backend's, the order and
// the clean-up after a failed step are here, where tests can fail each step.
#include <cstddef>
#include <string>
#include <vector>

namespace fw {

class FileSteps {
 public:
  virtual ~FileSteps() = default;
  // Creates (or empties) a file and opens it for writing.
  virtual bool Create(const std::string& path) = 0;
  // Writes some of the bytes to the open file; false on an error. A step that
  // writes nothing without an error counts as one too.
  virtual bool Write(const char* data, std::size_t size, std::size_t& written) = 0;
  // Makes what was written reach the disk.
  virtual bool Flush() = 0;
  virtual void Close() = 0;
  // Puts from in to's place in one step, replacing to if it is there.
  virtual bool Replace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
  // A file is there (not a folder).
  virtual bool Exists(const std::string& path) = 0;
  // Nothing at path, or a file that may be replaced (not read-only).
  virtual bool Replaceable(const std::string& path) = 0;
};

// The temporary file a save of path writes first.
std::string TemporaryFileFor(const std::string& path);

// True when path now holds bytes. On false, a previous file at path is as it
// was and no temporary file is left.
bool SaveAtomically(FileSteps& steps, const std::string& path, const std::string& bytes);

struct FileToSave {
  std::string path, bytes;
};

// Saves files that belong together (what OK writes) so that an end at any
// moment, a kill included, leaves them all old or all new once
// FinishFileSet has run at the next start: every new file is written and
// flushed beside its target first; then the empty journal file is made, the
// moment the new set counts as saved; then each takes its target's place and
// the journal goes. A file whose new copy cannot be written (read-only, disk
// full) stays old and the others are saved all the same. Gives the paths not
// saved.
std::vector<std::string> SaveSetAtomically(FileSteps& steps, const std::vector<FileToSave>& files,
                                           const std::string& journal);

// The same, all or nothing (a restore): when any new file cannot be written
// beside its target, every new file goes and false comes back, nothing
// changed. Once the journal is made the set counts: a file that then cannot
// take its target's place stays beside it with the journal, for
// FinishFileSet at the next start, and false comes back too.
bool SaveSetWhole(FileSteps& steps, const std::vector<FileToSave>& files, const std::string& journal);

// At start-up, before any of paths is read: with the journal there, the new
// files still beside their targets take their places; without it, new files
// are left-overs of a save that never counted, and go.
void FinishFileSet(FileSteps& steps, const std::vector<std::string>& paths, const std::string& journal);

}  // namespace fw
