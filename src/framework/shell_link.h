#pragma once
// The shell-link component: one shortcut file's fields, read and written
// through Os with the program's own shortcut codec.
#include <cstdint>
#include <optional>
#include <string>

#include "formats/shell_link.h"
#include "framework/image_list.h"
#include "framework/os.h"

namespace fw {

class ShellLink {
 public:
  explicit ShellLink(Os& os) : os_(os) {}

  std::string LinkTarget, WorkingDirectory, Parameters, Description, IconLocation;
  // The target as reached from the shortcut file's folder, kept beside it.
  std::string RelativePath;
  int IconIndex = 0;
  formats::RunAs RunAs = formats::raNormal;
  uint16_t HotKey = 0;

  const std::string& ShortcutFile() const { return file_; }
  // Setting the file name reads the file. A missing, unreadable or malformed
  // file leaves every field empty (a normal window); the result tells.
  bool SetShortcutFile(const std::string& path);
  // Empties every field, as reading a file that does not exist would.
  void Clear();
  // Writes the fields to a shortcut file, replacing it; false when the fields
  // cannot be stored or the file cannot be written.
  bool Write(const std::string& path);

  // The icon the shortcut names, or else the target's small shell icon.
  std::optional<Image> SmallIcon();

 private:
  Os& os_;
  std::string file_;
};

// Shortcut files are a few hundred bytes; anything this large is no shortcut.
inline constexpr size_t kMaxShortcutFileBytes = 1u << 20;

}  // namespace fw
