// Typing in an open menu: which item a typed character selects or chooses.
#include "framework/menu_type_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::ChooseByTypedCharacter;
using fw::TypeAheadChoice;
using fw::TypeAheadItem;

constexpr auto kNothing = TypeAheadChoice::kNothing;
constexpr auto kSelect = TypeAheadChoice::kSelect;
constexpr auto kExecute = TypeAheadChoice::kExecute;

std::string Describe(const TypeAheadChoice& c) {
  const char* names[] = {"nothing", "select", "execute"};
  return std::string(names[c.action]) + " " + std::to_string(c.index);
}

TEST(MenuTypeAhead, ChoosesByTheFirstShownCharacterOfTheCaption) {
  // The launch menu as the program builds it: captions start with a blank.
  const std::vector<TypeAheadItem> menu = {
      {" Блокнот"},            // 0
      {" Браузер"},            // 1
      {"-", false},            // 2
      {" word"},               // 3
      {" Word Viewer"},        // 4
      {"   Калькулятор"},      // 5: several blanks
      {" ёлка"},               // 6
      {" Ящик", false},        // 7: disabled
      {" Яблоко"},             // 8
      {" 7-Zip"},              // 9
      {" &Mail"},              // 10: the ampersand only underlines M
      {" && more"},            // 11: shows "& more"
      {" Document"},           // 12
      {" Документы"},          // 13: Cyrillic Д is not Latin D
      {""},                    // 14: no caption at all
      {"-", false},            // 15
      {" Выход"},              // 16
  };
  struct Row {
    char32_t typed;
    int selected;
    TypeAheadChoice expected;
  } rows[] = {
      // Two items share Б: the selection steps between them and round again.
      {U'б', -1, {kSelect, 0}},
      {U'б', 0, {kSelect, 1}},
      {U'б', 1, {kSelect, 0}},
      {U'Б', 1, {kSelect, 0}},  // case does not count
      // From a selection past every match, round to the first.
      {U'б', 16, {kSelect, 0}},
      // From between them, the next one below.
      {U'w', 3, {kSelect, 4}},
      {U'W', 2, {kSelect, 3}},
      // One item only: chosen at once, wherever the selection is.
      {U'к', -1, {kExecute, 5}},
      {U'К', 9, {kExecute, 5}},
      {U'Ё', -1, {kExecute, 6}},
      {U'в', 0, {kExecute, 16}},
      {U'7', -1, {kExecute, 9}},
      // A disabled item is not counted, so the other Я is the only one.
      {U'я', -1, {kExecute, 8}},
      {U'm', -1, {kExecute, 10}},
      {U'&', -1, {kExecute, 11}},
      {U'd', -1, {kExecute, 12}},
      {U'д', -1, {kExecute, 13}},
      // Nothing starts with these; separators start with nothing.
      {U'z', 3, {kNothing, -1}},
      {U'-', -1, {kNothing, -1}},
      {U' ', -1, {kNothing, -1}},
      {U'\r', -1, {kNothing, -1}},
      {U'ж', 0, {kNothing, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("typed U+" + std::to_string(static_cast<unsigned>(row.typed)) + " with " +
                 std::to_string(row.selected) + " selected");
    const TypeAheadChoice got = ChooseByTypedCharacter(menu, row.typed, row.selected);
    EXPECT_EQ(got, row.expected) << "expected " << Describe(row.expected) << ", got " << Describe(got);
  }
}

TEST(MenuTypeAhead, AnEmptyMenuOrOnlyUnchoosableItemsGiveNothing) {
  EXPECT_EQ(ChooseByTypedCharacter({}, U'a', -1), TypeAheadChoice{});
  EXPECT_EQ(ChooseByTypedCharacter({{" Архив", false}, {"-", false}}, U'а', -1), TypeAheadChoice{});
}

}  // namespace
