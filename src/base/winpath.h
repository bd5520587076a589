#pragma once
// Pieces of Windows paths, as the program takes them apart.
#include <functional>
#include <optional>
#include <string>

namespace base {

// The part after the last '\' or ':' ("C:\Tools\a.exe" -> "a.exe").
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last '\' or ':'.
std::string ExtractFilePath(const std::string& path);
// From the last '.' of the file-name part, the dot included; empty when none.
std::string ExtractFileExt(const std::string& path);
// Appends a backslash unless the text already ends in one.
std::string IncludeTrailingBackslash(const std::string& path);

// "X:\" of a drive path or "\\server\share\" of a network path; empty for
// any other path.
std::string PathRoot(const std::string& path);

// True when name can only ever be one file directly inside a folder: not
// empty, not "." or "..", no path separator, drive colon or other character
// Windows forbids in file names, no control character, and not a device name
// (CON, NUL, COM1 ... also with an extension).
bool IsPlainFileName(const std::string& name);

// The value of an environment variable by name; nullopt when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// A path as the program keeps it, made whole for use: %NAME% takes the
// variable's value (%STAVLO% the program folder, without its backslash; an
// undefined one stays as written), a path starting ".\" or "..\" is taken from
// programFolder, one starting with a single "\" from its root, and "." and ".."
// steps are walked. nullopt when ".." leaves the root of its drive or share.
// Any other path comes back as it is.
std::optional<std::string> ResolveKeptPath(const std::string& kept, const std::string& programFolder,
                                           const VariableLookup& variable);

// The path as programFolder reaches it (".\Apps\a.exe", "..\Tools\b.exe") when
// both are on the same drive, the path itself otherwise.
std::string RelativeToProgram(const std::string& path, const std::string& programFolder);

}  // namespace base
