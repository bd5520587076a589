/*
 * Splits, resolves and relativizes Windows paths as plain strings, without touching the file
 * system. The Extract functions cut the path at its last backslash or colon. PathRoot finds a
 * drive or share root, and both ResolveKeptPath and RelativeToProgram build on it. ResolveKeptPath
 * first expands %NAME% variables, then picks a root: the program folder's root for ".\", "..\" and
 * single-backslash paths, and the path's own root otherwise. It hands the rest to Walk, which
 * splits it with Steps and collapses "." and ".." steps. RelativeToProgram goes the other way, for
 * paths on the program folder's drive.
 */
#include "base/winpath.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace base {
namespace {
// The colon counts, so a drive-relative "C:a.exe" gives "a.exe" as its name and "C:" as its path.
size_t LastDelimiter(const std::string& path) { return path.find_last_of("\\:"); }
}  // namespace

std::string ExtractFileName(const std::string& path) {
  size_t p = LastDelimiter(path);
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFilePath(const std::string& path) {
  size_t p = LastDelimiter(path);
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileExt(const std::string& path) {
  // A dot counts only when it comes after the last separator, so "C:\a.b\c" has no extension.
  size_t dot = path.find_last_of(".\\:");
  if (dot == std::string::npos || path[dot] != '.') return {};
  return path.substr(dot);
}

std::string IncludeTrailingBackslash(const std::string& path) {
  // An empty path becomes "\".
  if (!path.empty() && path.back() == '\\') return path;
  return path + "\\";
}

std::string PathRoot(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return path.substr(0, 3);
  if (path.compare(0, 2, "\\\\") != 0) return {};
  const size_t server = path.find('\\', 2);
  if (server == std::string::npos) return {};
  const size_t share = path.find('\\', server + 1);
  // A share with no backslash after it, as in "\\srv\sh", gets one appended. A bare "\\srv" has no
  // root and already returned empty.
  return share == std::string::npos ? path + "\\" : path.substr(0, share + 1);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  // The stem is the text before the first dot, with trailing spaces and ASCII case ignored, so
  // "nul.txt" and "Com1 .log" are both refused.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* d : kDevices)
    if (stem == d) return false;
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '1' && stem[3] <= '9')
    return false;
  return true;
}

namespace {

// The variables of a text replaced; a '%' that opens no name stays.
std::string ExpandVariables(const std::string& text, const std::string& programFolder,
                            const VariableLookup& variable) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('%', at);
    // close is npos when no '%' is left, or only one. The loop then stops and the rest is appended
    // unchanged.
    const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    out += text.substr(at, open - at);
    std::optional<std::string> value;
    // This name is checked before the lookup, so the lookup never decides it. Its trailing
    // backslashes are stripped so that "%STAVLO%\x" has exactly one.
    if (AsciiUpper(name) == "STAVLO") {
      value = programFolder;
      while (!value->empty() && value->back() == '\\') value->pop_back();
    } else if (!name.empty() && variable) {
      value = variable(name);
    }
    if (value) {
      out += *value;
      at = close + 1;
    } else {
      // Left as written; its closing '%' may open the next name.
      out += text.substr(open, close - open);
      // For "a%b%c" with b unset, "a%b" is copied and the scan resumes at the second '%'. That '%'
      // has no partner, so the text comes back whole.
      at = close;
    }
  }
  return out + text.substr(std::min(at, text.size()));
}

std::vector<std::string> Steps(const std::string& rest) {
  std::vector<std::string> steps;
  size_t from = 0;
  // The <= gives a trailing backslash a final empty step, and an empty rest one empty step: "a\"
  // -> {"a", ""}.
  while (from <= rest.size()) {
    size_t to = rest.find('\\', from);
    if (to == std::string::npos) to = rest.size();
    steps.push_back(rest.substr(from, to - from));
    from = to + 1;
  }
  return steps;
}

// root + rest with its "." and ".." steps walked; nullopt above the root.
std::optional<std::string> Walk(const std::string& root, const std::string& rest) {
  // For root "C:\" and rest "Prog\..\x", kept ends as {"x"} and the result is "C:\x". One more
  // ".." would find kept empty and return nullopt.
  std::vector<std::string> kept;
  const std::vector<std::string> steps = Steps(rest);
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    const bool last = i + 1 == steps.size();
    if (step == "..") {
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      if (last) kept.push_back("");  // a folder: its backslash stays
    } else if (step == ".") {
      if (last) kept.push_back("");
    } else if (!step.empty() || last) {
      kept.push_back(step);
    }
  }
  std::string path = root;
  // root already ends in a backslash, so a backslash is added only before the second and later
  // steps.
  for (size_t i = 0; i < kept.size(); ++i) path += (i ? "\\" : "") + kept[i];
  return path;
}

bool HasDotStep(const std::string& path) {
  for (const std::string& step : Steps(path))
    if (step == "." || step == "..") return true;
  return false;
}

}  // namespace

std::optional<std::string> ResolveKeptPath(const std::string& kept, const std::string& programFolder,
                                           const VariableLookup& variable) {
  const std::string path = ExpandVariables(kept, programFolder, variable);
  const std::string folder = IncludeTrailingBackslash(programFolder);
  const std::string folderRoot = PathRoot(folder);
  // These paths are walked from the folder. With folder "C:\Prog\" and path "..\x", Walk gets root
  // "C:\" and rest "Prog\..\x".
  if (path == "." || path == ".." || path.compare(0, 2, ".\\") == 0 || path.compare(0, 3, "..\\") == 0) {
    if (folderRoot.empty()) return std::nullopt;
    return Walk(folderRoot, folder.substr(folderRoot.size()) + path);
  }
  // A single leading backslash means the folder's root. A double one is a share and falls through
  // to PathRoot.
  if (path.size() >= 1 && path[0] == '\\' && path.compare(0, 2, "\\\\") != 0) {
    if (folderRoot.empty()) return std::nullopt;
    return Walk(folderRoot, path.substr(1));
  }
  const std::string root = PathRoot(path);
  // A rooted path is walked only when it holds a "." or ".." step. One without such a step, or a
  // relative path like "a\..\b", comes back unchanged.
  if (!root.empty() && HasDotStep(path.substr(root.size()))) return Walk(root, path.substr(root.size()));
  return path;
}

std::string RelativeToProgram(const std::string& path, const std::string& programFolder) {
  const std::string folder = IncludeTrailingBackslash(programFolder);
  const std::string root = PathRoot(path);
  // Only a drive: a share's name does not move with the program's folder.
  if (root.size() != 3 || AsciiUpper(root) != AsciiUpper(PathRoot(folder))) return path;
  // from lists the folder's steps below the drive root. The folder ends in a backslash, so its
  // last step is empty.
  std::vector<std::string> from = Steps(folder.substr(3));
  from.pop_back();  // after the folder's own backslash
  const std::vector<std::string> to = Steps(path.substr(3));
  size_t same = 0;
  while (same < from.size() && same + 1 < to.size() && UpperCase(from[same]) == UpperCase(to[same])) ++same;
  // With folder "C:\Prog\", "C:\Prog\Apps\a.exe" gives same = 1 and ".\Apps\a.exe".
  // "C:\Tools\b.exe" gives same = 0 and "..\Tools\b.exe".
  std::string relative = same == from.size() ? ".\\" : "";
  for (size_t i = same; i < from.size(); ++i) relative += "..\\";
  for (size_t i = same; i < to.size(); ++i) relative += to[i] + (i + 1 < to.size() ? "\\" : "");
  return relative;
}

}  // namespace base
