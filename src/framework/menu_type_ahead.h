#pragma once
// Typing in an open menu whose items are drawn by us and so carry no
// mnemonics: a letter or digit picks the items whose caption starts with it.
#include <string>
#include <vector>

namespace fw {

struct TypeAheadItem {
  std::string caption;
  bool choosable = true;  // false for separators and disabled items
};

struct TypeAheadChoice {
  enum Action { kNothing, kSelect, kExecute };
  Action action = kNothing;
  int index = -1;
  bool operator==(const TypeAheadChoice& o) const { return action == o.action && index == o.index; }
};

// What a typed character does at one level of a menu, given its items in order
// and the selected one (-1: none). The caption counts without its leading
// blanks, and case does not count (Latin and Cyrillic). One item starting with
// the character is chosen at once, as a mnemonic would be: its submenu opens
// or it starts. With several, the selection moves to the next of them after
// the selected item, round to the first again, so the same key steps through them.
TypeAheadChoice ChooseByTypedCharacter(const std::vector<TypeAheadItem>& items, char32_t typed, int selected);

}  // namespace fw
