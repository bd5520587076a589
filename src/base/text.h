#pragma once
// Text conversions. Inside the program text is UTF-8; the system wants UTF-16
// and the files we keep are Windows-1251.
#include <optional>
#include <string>

namespace base {

std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// nullopt when a character has no Windows-1251 form: such text is refused, never
// stored with '?' in it.
std::optional<std::string> Utf8ToCp1251(const std::string& utf8);
// The same for text about to be stored: throws std::runtime_error, saying in
// Russian which text cannot be kept, when there is no Windows-1251 form.
std::string Utf8ToCp1251ForStorage(const std::string& utf8);
std::string Cp1251ToUtf8(const std::string& cp1251);
// One code point, appended as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Without the control characters: C0, DEL and C1 (where Windows-1251's
// unassigned byte lands). Everything else stays byte for byte.
std::string WithoutControls(const std::string& utf8);

// a..z only, as the program folds executable names.
std::string AsciiUpper(std::string s);
// Every letter Windows-1251 knows (Latin and Cyrillic, Ё included), as the
// system locale's upper-casing folds window titles.
std::string UpperCase(const std::string& utf8);

bool ContainsNoCase(const std::string& haystack, const std::string& needle);

// Without the blanks (' ') at either end.
std::string TrimBlanks(const std::string& text);

}  // namespace base
