/*
 * Holds one shortcut's fields as public members. SetShortcutFile reads a file through Os and
 * decodes it into them, Write encodes them back and replaces a file atomically, and SmallIcon
 * picks an icon from them.
 */
#include "framework/shell_link.h"

namespace fw {

void ShellLink::Clear() {
  file_.clear();
  LinkTarget = RelativePath = WorkingDirectory = Parameters = Description = IconLocation = {};
  IconIndex = 0;
  RunAs = formats::raNormal;
  HotKey = 0;
}

bool ShellLink::SetShortcutFile(const std::string& path) {
  // The path is kept even when reading fails; the fields then take the defaults of a fresh
  // ShellLinkData, and ok stays false.
  file_ = path;
  formats::ShellLinkData d;
  bool ok = false;
  if (auto bytes = os_.ReadFile(path, kMaxShortcutFileBytes)) d = formats::DecodeShellLink(*bytes, &ok);
  LinkTarget = d.target;
  RelativePath = d.relativePath;
  WorkingDirectory = d.workingDirectory;
  Parameters = d.arguments;
  Description = d.description;
  IconLocation = d.iconLocation;
  IconIndex = d.iconIndex;
  RunAs = formats::RunAsOf(d.showCommand);
  HotKey = d.hotKey;
  return ok;
}

bool ShellLink::Write(const std::string& path) {
  formats::ShellLinkData d;
  d.target = LinkTarget;
  d.relativePath = RelativePath;
  d.workingDirectory = WorkingDirectory;
  d.arguments = Parameters;
  d.description = Description;
  d.iconLocation = IconLocation;
  d.iconIndex = IconIndex;
  d.showCommand = formats::ShowCommandOf(RunAs);
  d.hotKey = HotKey;
  auto bytes = formats::EncodeShellLink(d);
  if (!bytes || !os_.WriteFileAtomic(path, *bytes)) return false;
  // The remembered path changes only after a successful write.
  file_ = path;
  return true;
}

std::optional<Image> ShellLink::SmallIcon() {
  // An icon location that yields no image falls through to the target's shell icon, drawn without
  // the link overlay.
  if (!IconLocation.empty())
    if (auto icon = os_.ExtractIconImage(IconLocation, IconIndex)) return icon;
  if (LinkTarget.empty()) return std::nullopt;
  return os_.ShellSmallIcon(LinkTarget, false);
}

}  // namespace fw
