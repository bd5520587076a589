// Executable kind of a file and the icon registered for its extension.
#include <stdexcept>

#include "base/winpath.h"
#include "formats/exe_kind.h"
#include "main/main_form.h"

namespace {

// A whole integer, as the settings' integer conversion reads one: optional
// leading blanks and sign, then digits only.
int ToInteger(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  bool negative = false;
  if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == std::string::npos || i >= text.size()) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') throw std::invalid_argument("'" + text + "' is not a valid integer value");
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

uint8_t TMainForm::ExeKind(const std::string& path) {
  auto start = os.ReadFileStart(path, formats::kExeKindProbeBytes);
  return start ? formats::ExeKindOfBytes(*start) : formats::kExeNone;
}

std::optional<fw::Image> TMainForm::RegisteredIcon(const std::string& path) {
  const std::string cls = os.ClassesRootDefault("\\" + base::ExtractFileExt(path));
  if (cls.empty()) return std::nullopt;
  const std::string spec = os.ClassesRootDefault("\\" + cls + "\\DefaultIcon");
  std::string file = spec;
  int index = 0;
  if (size_t comma = spec.find(','); comma != std::string::npos) {
    // Only the four characters after the comma count; they must be a number.
    index = ToInteger(spec.substr(comma + 1, 4));
    file = spec.substr(0, comma);
  }
  // The registry often quotes the file name.
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
  if (file.empty()) return std::nullopt;
  return os.ExtractIconImage(file, index);
}
