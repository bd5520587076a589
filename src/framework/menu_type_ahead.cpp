#include "framework/menu_type_ahead.h"

#include "base/text.h"

namespace fw {
namespace {

std::string Utf8Of(char32_t c) {
  std::string out;
  base::AppendUtf8(out, c);
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first character the caption shows after its blanks, as UTF-8: an
// ampersand before a letter only underlines it, "&&" shows one ampersand.
std::string FirstCharacter(const std::string& caption) {
  std::size_t at = 0;
  while (at < caption.size() && IsBlank(caption[at])) ++at;
  if (at + 1 < caption.size() && caption[at] == '&' && caption[at + 1] != '&') ++at;
  if (at == caption.size()) return {};
  std::size_t end = at + 1;
  while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
  return caption.substr(at, end - at);
}

}  // namespace

TypeAheadChoice ChooseByTypedCharacter(const std::vector<TypeAheadItem>& items, char32_t typed, int selected) {
  // A blank or a control character starts no caption.
  if (typed <= 0x20 || typed == 0x7F || (typed >= 0xD800 && typed <= 0xDFFF) || typed > 0x10FFFF) return {};
  const std::string key = base::UpperCase(Utf8Of(typed));
  std::vector<int> matches;
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i].choosable && base::UpperCase(FirstCharacter(items[i].caption)) == key) matches.push_back(i);
  if (matches.empty()) return {};
  if (matches.size() == 1) return {TypeAheadChoice::kExecute, matches.front()};
  for (int i : matches)
    if (i > selected) return {TypeAheadChoice::kSelect, i};
  return {TypeAheadChoice::kSelect, matches.front()};
}

}  // namespace fw
