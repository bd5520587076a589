#pragma once
// Pieces of Windows paths, as the program takes them apart.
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

}  // namespace base
