#pragma once
// Finding entries of the launch menu by typed text: portable, no
// system calls. The ranking, best first, ties in the entries' order:
//
//   the caption starts with the text; a word of it starts with the text, or
//   its initials do ("vsc" finds "Visual Studio Code"); the caption contains
//   the text (two letters or more); then the same three for the keys read in
//   the other keyboard layout (ЙЦУКЕН <-> QWERTY, built in, plus pairs the
//   system's layouts give); then for a Latin spelling of a Cyrillic name and
//   the reverse; then one typo, from five letters on.
//
// Case is ignored, Cyrillic included, and "ё" reads as "е".
#include <string>
#include <vector>

namespace menu_search {

// Why a result is there: the text itself or another reading of it.
enum class Via { Direct = 0, Layout = 1, Spelling = 2, Typo = 3 };
// Where the text meets the caption: its start, a word's start (or the
// initials), anywhere.
enum class Kind { Prefix = 0, Word = 1, Contains = 2 };

struct Entry {
  std::string caption;  // as the menu shows it: blanks and "&" markers are not searched
  std::string group;    // the groups it sits in, " › " between them; empty at the top
  int image = -1;
};

struct Hit {
  int entry = -1;  // index into the entries
  Via via = Via::Direct;
  Kind kind = Kind::Prefix;
  // Smaller is better: three kinds per reading, the typo last.
  int Rank() const { return static_cast<int>(via) * 3 + static_cast<int>(kind); }
  bool operator==(const Hit& o) const { return entry == o.entry && via == o.via && kind == o.kind; }
};

// Two keyboard layouts as the characters their keys give, lower case: the
// same position in both strings is the same key (unshifted, then shifted).
struct LayoutPair {
  std::u32string first, second;
};

// The built-in pair: US QWERTY and Russian ЙЦУКЕН.
const LayoutPair& BuiltInLayouts();

// Lower case for Latin and Cyrillic (and what towlower-like tables know of
// the Latin-1 and Cyrillic blocks), "ё" as "е".
std::u32string Fold(const std::string& utf8);
// The text typed on the other layout's keys; unchanged characters stay.
std::u32string OtherLayout(const std::u32string& folded, const LayoutPair& pair);
// A Latin spelling of Cyrillic letters (folded text in, ASCII out for them).
std::u32string Latin(const std::u32string& folded);

// The short note that tells the user why a result is there; empty for Direct.
std::string ViaNote(Via via);

class Index {
 public:
  // entries in menu order: ties go to the earlier one.
  explicit Index(std::vector<Entry> entries, std::vector<LayoutPair> systemLayouts = {});
  // Every entry the text finds, best first, each once with its best reason.
  std::vector<Hit> Find(const std::string& text) const;
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  struct Form {  // one reading of a caption, with where its words start
    std::u32string text;
    std::vector<int> wordStarts;
    std::u32string initials;
  };
  struct Prepared {
    Form shown;     // folded caption
    Form latin;     // its Latin spelling
    Form skeleton;  // the consonants of the Latin spelling, as they sound
    bool cyrillic = false, latinLetters = false;  // which scripts the caption is written in
  };
  std::vector<Entry> entries_;
  std::vector<Prepared> prepared_;
  std::vector<LayoutPair> layouts_;
};

}  // namespace menu_search
