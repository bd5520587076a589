// Finding launch-menu entries by typed text: the ranking.
#include "main/menu/launch_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menu_search::Hit;
using menu_search::Index;
using menu_search::Kind;
using menu_search::Via;

// Captions as the menu shows them: root entries with a leading blank.
const std::vector<std::string> kMenu = {
    " Telegram Desktop",      // 0
    " Программа",             // 1
    " Visual Studio Code",    // 2
    " Телеграм",              // 3
    " Firefox",               // 4
    "Блокнот",                // 5 (in a group: no leading blank)
    " Проводник",             // 6
    " Ёлка",                  // 7
    " Notepad++",             // 8
    " Total Commander",       // 9
    " Сетевые подключения  ", // 10
    " Skype",                 // 11
    " Excel",                 // 12
    " Mozilla Thunderbird",   // 13
    " Zip &Archive",          // 14
    " FileZilla",             // 15
    " Текстовый редактор",    // 16
    " Хром",                  // 17
};

Index MakeIndex() {
  std::vector<menu_search::Entry> entries;
  for (const std::string& caption : kMenu) entries.push_back({caption, "", -1});
  return Index(entries);
}

std::string Describe(const Index& index, const Hit& h) {
  static const char* kVia[] = {"direct", "layout", "spelling", "typo"};
  static const char* kKind[] = {"prefix", "word", "contains"};
  return index.Entries()[static_cast<size_t>(h.entry)].caption + " (" + kVia[static_cast<int>(h.via)] + " " +
         kKind[static_cast<int>(h.kind)] + ")";
}

std::vector<std::string> Found(const Index& index, const std::string& query) {
  std::vector<std::string> out;
  for (const Hit& h : index.Find(query)) out.push_back(Describe(index, h));
  return out;
}

TEST(LaunchSearch, RanksAsTheIssueStates) {
  const Index index = MakeIndex();
  struct Row {
    const char* query;
    std::vector<std::string> firstResults;  // the best ones, in order
  };
  const std::vector<Row> rows = {
      // Typed in the wrong layout: the keys read on the other one.
      {"ntktuhfv", {" Телеграм (layout prefix)"}},
      {"ghjuhfvvf", {" Программа (layout prefix)"}},
      // Cyrillic typed where Latin was meant.
      {"ашкуащч", {" Firefox (layout prefix)"}},
      // Initials.
      {"vsc", {" Visual Studio Code (direct word)"}},
      // Latin spelling of a Cyrillic name, and a Russian spelling of a Latin one.
      {"telegram", {" Telegram Desktop (direct prefix)", " Телеграм (spelling prefix)"}},
      {"фаерфокс", {" Firefox (spelling prefix)"}},
      {"скайп", {" Skype (spelling prefix)"}},
      {"хром", {" Хром (direct prefix)"}},
      {"эксель", {" Excel (spelling prefix)"}},
      {"provodnik", {" Проводник (spelling prefix)"}},
      // One typo from five letters on.
      {"блокнт", {"Блокнот (typo prefix)"}},
      {"firfox", {" Firefox (typo prefix)"}},
      {"thunderbrd", {" Mozilla Thunderbird (typo word)"}},
      // Case, Cyrillic case and "ё".
      {"FIREFOX", {" Firefox (direct prefix)"}},
      {"ТЕЛЕ", {" Телеграм (direct prefix)", " Telegram Desktop (spelling prefix)"}},
      {"елка", {" Ёлка (direct prefix)"}},
      {"ЁЛ", {" Ёлка (direct prefix)"}},
      // Words: after a blank, after a "+", at a capital inside a word.
      {"commander", {" Total Commander (direct word)"}},
      {"zilla", {" FileZilla (direct word)", " Mozilla Thunderbird (direct contains)"}},
      {"archive", {" Zip &Archive (direct word)"}},
      // The blanks of a caption are not searched; the trailing ones neither.
      {"подключения", {" Сетевые подключения   (direct word)"}},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> got = Found(index, row.query);
    ASSERT_GE(got.size(), row.firstResults.size()) << row.query;
    for (size_t i = 0; i < row.firstResults.size(); ++i)
      EXPECT_EQ(got[i], row.firstResults[i]) << "query " << row.query << ", place " << i;
  }
}

TEST(LaunchSearch, APrefixStandsAboveAWordAboveASubstringAboveAnotherLayout) {
  // Menu order puts the weaker matches first: the ranking alone lifts the prefix.
  const Index index({{" Mint Note", "", -1},     // "no" inside a word only
                     {" Big Nothing", "", -1},   // a word starts with it
                     {" Notes", "", -1},          // starts with it
                     {" Тщеу", "", -1}});         // the keys N and O on the Russian layout
  EXPECT_EQ(Found(index, "no"), (std::vector<std::string>{" Notes (direct prefix)", " Mint Note (direct word)",
                                                            " Big Nothing (direct word)", " Тщеу (layout prefix)"}));
  const Index layouts({{" Тетрис", "", -1}, {" nt", "", -1}, {" Ant", "", -1}});
  // "nt" is a prefix of one, a substring of another, and «те» on Russian keys.
  EXPECT_EQ(Found(layouts, "nt"), (std::vector<std::string>{" nt (direct prefix)", " Ant (direct contains)",
                                                              " Тетрис (layout prefix)"}));
}

TEST(LaunchSearch, TiesKeepTheMenuOrder) {
  const Index index({{" Paint", "", -1}, {" Pascal", "", -1}, {"Player", "Игры", -1}, {" Pad", "", -1}});
  std::vector<int> order;
  for (const Hit& h : index.Find("p")) order.push_back(h.entry);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(LaunchSearch, OneLetterFindsOnlyWhatStartsWithItOrAWordOfIt) {
  // A stray letter inside a caption is no match: one letter would find everything.
  const Index index({{" Calculator", "", -1}, {" Paint", "", -1}, {" Microsoft Paint", "", -1}});
  EXPECT_EQ(Found(index, "p"), (std::vector<std::string>{" Paint (direct prefix)", " Microsoft Paint (direct word)"}));
}

TEST(LaunchSearch, TyposNeedFiveLettersAndComeLast) {
  const Index index({{" Notepad", "", -1}, {" Nodepad Pro", "", -1}});
  // Four letters with one wrong: no typo match yet.
  EXPECT_EQ(Found(index, "nodd"), (std::vector<std::string>{}));
  EXPECT_EQ(Found(index, "notepa"), (std::vector<std::string>{" Notepad (direct prefix)", " Nodepad Pro (typo prefix)"}));
  // Two letters swapped count as one typo.
  EXPECT_EQ(Found(index, "ntoepad"), (std::vector<std::string>{" Notepad (typo prefix)"}));
  // Two typos are too many.
  EXPECT_EQ(Found(index, "nxtxpad"), (std::vector<std::string>{}));
}

TEST(LaunchSearch, EmptyOrBlankTextFindsNothing) {
  const Index index = MakeIndex();
  EXPECT_TRUE(index.Find("").empty());
  EXPECT_TRUE(index.Find("   ").empty());
  EXPECT_TRUE(Index({}).Find("a").empty());
}

TEST(LaunchSearch, ReadsTheOtherLayoutBothWays) {
  using menu_search::BuiltInLayouts;
  using menu_search::Fold;
  using menu_search::OtherLayout;
  EXPECT_EQ(OtherLayout(Fold("ghbdtn"), BuiltInLayouts()), Fold("привет"));
  EXPECT_EQ(OtherLayout(Fold("руддщ"), BuiltInLayouts()), Fold("hello"));
  // "е" is the key T, whatever "ё" shares with "е"; the punctuation keys read too.
  EXPECT_EQ(OtherLayout(Fold("еуые"), BuiltInLayouts()), Fold("test"));
  EXPECT_EQ(OtherLayout(Fold("`,.;'[]"), BuiltInLayouts()), Fold("ебюжэхъ"));
  EXPECT_EQ(OtherLayout(Fold("Ghjuhfvvf"), BuiltInLayouts()), Fold("программа"));
}

TEST(LaunchSearch, SystemLayoutsAddReadings) {
  // A pair the system gave (here a made-up one): its reading finds too, below a direct match.
  menu_search::LayoutPair greek{U"abc", U"αβψ"};
  const Index index({{" αβψ", "", -1}, {" abc", "", -1}}, {greek});
  EXPECT_EQ(Found(index, "ab"), (std::vector<std::string>{" abc (direct prefix)", " αβψ (layout prefix)"}));
}

}  // namespace
