/*
 * Turns menu captions and typed text into comparable UTF-32 readings and ranks the matches. The
 * Index constructor decodes each caption, strips its & markers and blanks, takes word starts from
 * the unfolded text, folds case, and derives a Latin spelling and a consonant skeleton, each with
 * its own word starts and initials. Find folds the query once and builds its other-layout
 * readings, its Latin spelling and its skeleton. It then runs each entry through a cascade of
 * direct, layout, spelling and typo matching, stopping at the first reading that matches. The
 * reading and the kind of match are packed as via*3+kind, the same number Hit::Rank gives, and a
 * stable sort by that number keeps menu order among equals.
 */
#include "main/menu/launch_search.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"

namespace menu_search {
namespace {

std::u32string Decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three. A value of -1 marks a byte that cannot start a character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // For ASCII the added one makes this test always false. Otherwise it fails when the
    // continuation bytes would run past the end, giving one U+FFFD.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: 0x3F >> extra gives 0x1F, 0x0F or 0x07. For C3 A9: 0xC3 &
    // 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // On a broken sequence only the lead byte is consumed, so the bytes after it are read again as
    // possible leads.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

// Lowers the capitals of ASCII, Latin-1 (sparing the multiplication sign 0xD7) and Cyrillic by
// fixed offsets. Each code point maps to exactly one, so every index stays valid after folding.
char32_t FoldChar(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Must come before the 0x400–0x40F range, which would otherwise turn 0x401 into 0x451 instead of
  // 0x435.
  if (c == 0x401 || c == 0x451) return 0x435;  // Ё ё -> е
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Covers the same capital ranges that FoldChar lowers.
bool IsUpper(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x42F) || (c >= 0x400 && c <= 0x40F) ||
         (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
bool IsLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Letters and digits make words; everything else parts them.
bool IsWordChar(char32_t c) { return IsDigit(c) || IsLatinLetter(c) || IsCyrillic(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7); }

// The caption as it reads: without the blanks at its ends and the "&" that
// only underlines the next letter ("&&" shows one).
std::u32string Shown(const std::string& caption) {
  // Decoding first lets the & tests work on code points. A lone & before a letter is dropped, &&
  // keeps one, and a trailing & vanishes.
  const std::u32string raw = Decode(caption);
  std::u32string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == U'&') {
      if (i + 1 < raw.size() && raw[i + 1] == U'&') {
        out.push_back(U'&');
        ++i;
      }
      continue;
    }
    out.push_back(raw[i]);
  }
  // Trimming runs after the markers are gone, so "& Run" loses its blank too.
  size_t b = 0, e = out.size();
  while (b < e && (out[b] == U' ' || out[b] == U'\t')) ++b;
  while (e > b && (out[e - 1] == U' ' || out[e - 1] == U'\t')) --e;
  return out.substr(b, e - b);
}

// Word starts: after a non-word character, and at a capital after a small
// letter ("FileZilla").
std::vector<int> WordStarts(const std::u32string& original) {
  // Example: "FileZilla" gives starts 0 and 4. A capital after a digit or after another capital is
  // no start, so "HTML" yields only 0. Starts come out ascending, which the nextStart walks in
  // LatinForm and SkeletonForm depend on.
  std::vector<int> starts;
  for (size_t i = 0; i < original.size(); ++i) {
    if (!IsWordChar(original[i])) continue;
    if (i == 0 || !IsWordChar(original[i - 1]) ||
        (IsUpper(original[i]) && !IsUpper(original[i - 1]) && !IsDigit(original[i - 1])))
      starts.push_back(static_cast<int>(i));
  }
  return starts;
}

std::u32string FoldAll(const std::u32string& s) {
  std::u32string out(s);
  for (char32_t& c : out) c = FoldChar(c);
  return out;
}

// Each start indexes text, so text must have the same length as the string the starts were taken
// from.
std::u32string InitialsOf(const std::u32string& text, const std::vector<int>& starts) {
  std::u32string out;
  for (int at : starts) out.push_back(text[static_cast<size_t>(at)]);
  return out;
}

// Cyrillic letters (folded) as Latin, one of the common spellings.
const char* LatinOf(char32_t c) {
  // Indexed by the folded letter minus 0x430, covering 0x430–0x44F. The empty entries drop their
  // letter altogether. 0x451 needs no entry, since folding has already made it 0x435.
  static const char* const kTable[32] = {"a", "b", "v",  "g",  "d",    "e", "zh", "z", "i",  "y", "k",
                                         "l", "m", "n",  "o",  "p",    "r", "s",  "t", "u",  "f", "kh",
                                         "ts", "ch", "sh", "shch", "", "y", "",   "e", "yu", "ya"};
  if (c >= 0x430 && c <= 0x44F) return kTable[c - 0x430];
  if (c == 0x456) return "i";   // і
  if (c == 0x457) return "yi";  // ї
  if (c == 0x454) return "ye";  // є
  return nullptr;
}

// A Latin reading, with the word starts carried over.
void LatinForm(const std::u32string& folded, const std::vector<int>& starts, std::u32string& out,
               std::vector<int>& outStarts) {
  // Each old start becomes the length of out when its letter is reached. Starts therefore follow
  // the text as letters grow into several Latin characters: a word at 3 whose three earlier
  // letters spell as five characters now starts at 5.
  size_t nextStart = 0;
  for (size_t i = 0; i < folded.size(); ++i) {
    if (nextStart < starts.size() && starts[nextStart] == static_cast<int>(i)) {
      outStarts.push_back(static_cast<int>(out.size()));
      ++nextStart;
    }
    if (const char* latin = LatinOf(folded[i])) {
      for (const char* p = latin; *p; ++p) out.push_back(static_cast<char32_t>(*p));
    } else {
      out.push_back(folded[i]);
    }
  }
  // A word spelled with nothing (a lone "ь") starts nowhere.
  outStarts.erase(std::remove_if(outStarts.begin(), outStarts.end(),
                                 [&](int at) { return at >= static_cast<int>(out.size()); }),
                  outStarts.end());
  // An empty word also leaves two equal starts side by side; unique merges them, which works
  // because the starts ascend.
  outStarts.erase(std::unique(outStarts.begin(), outStarts.end()), outStarts.end());
}

// Letters left out of the skeleton. Dropping h makes kh and sh shrink to k and s.
bool Vowelish(char32_t c) {
  return c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'y' || c == U'j' || c == U'h';
}

// The consonants of a Latin reading as they sound, doubled ones once: what
// stays alike between "Firefox" and «фаерфокс» ("frfks").
void SkeletonForm(const std::u32string& latin, const std::vector<int>& starts, std::u32string& out,
                  std::vector<int>& outStarts) {
  // Example: "firefox" keeps f, r, f and x as "ks", giving "frfks"; the spelling "faerfoks" gives
  // the same.
  size_t nextStart = 0;
  char32_t last = 0;
  for (size_t i = 0; i < latin.size(); ++i) {
    if (nextStart < starts.size() && starts[nextStart] == static_cast<int>(i)) {
      outStarts.push_back(static_cast<int>(out.size()));
      ++nextStart;
      // last is reset at each word start and at every non-word character, so a doubled sound
      // merges only inside one word: "ll" gives "l", but "l l" keeps both.
      last = 0;
    }
    const char32_t c = latin[i];
    const char32_t next = i + 1 < latin.size() ? latin[i + 1] : 0;
    std::u32string sound;
    if (!IsWordChar(c)) {
      last = 0;
      continue;
    }
    if (Vowelish(c)) continue;
    switch (c) {
      // c reads as s before e, i or y and as k otherwise, so "ch" gives k.
      case U'c': sound = (next == U'e' || next == U'i' || next == U'y') ? U"s" : U"k"; break;
      case U'q': sound = U"k"; break;
      case U'x': sound = U"ks"; break;
      case U'z': sound = U"s"; break;
      case U'w': sound = U"v"; break;
      // "ph" gives f, and its h is then dropped as vowel-like.
      case U'p': sound = next == U'h' ? U"f" : U"p"; break;
      default: sound = std::u32string(1, c);
    }
    for (char32_t s : sound) {
      // Two-letter sounds merge letter by letter, so "x" after "k" adds only "s".
      if (s == last) continue;
      out.push_back(s);
      last = s;
    }
  }
  outStarts.erase(std::remove_if(outStarts.begin(), outStarts.end(),
                                 [&](int at) { return at >= static_cast<int>(out.size()); }),
                  outStarts.end());
  outStarts.erase(std::unique(outStarts.begin(), outStarts.end()), outStarts.end());
}

bool StartsWithAt(const std::u32string& text, size_t at, const std::u32string& what) {
  return at + what.size() <= text.size() && text.compare(at, what.size(), what) == 0;
}

// Where the text meets one reading of a caption, or -1.
int KindIn(const std::u32string& q, const std::u32string& text, const std::vector<int>& starts,
           const std::u32string& initials, bool anywhere) {
  // Returns the Kind as an int, where smaller is better. It tries the whole text's start, then any
  // word start, then the initials, then anywhere. A single character never matches by initials or
  // by containment.
  if (q.empty()) return -1;
  if (StartsWithAt(text, 0, q)) return static_cast<int>(Kind::Prefix);
  for (int at : starts)
    if (StartsWithAt(text, static_cast<size_t>(at), q)) return static_cast<int>(Kind::Word);
  // "vsc" starts the initials of "visual studio code" and counts as a Word match. A text with
  // fewer than two word starts has no initials to use.
  if (q.size() >= 2 && initials.size() >= 2 && StartsWithAt(initials, 0, q)) return static_cast<int>(Kind::Word);
  if (anywhere && q.size() >= 2 && text.find(q) != std::u32string::npos) return static_cast<int>(Kind::Contains);
  return -1;
}

// Whether some start of text[at..] is at most one edit (a letter wrong,
// missing, extra, or two swapped) from q.
bool OneEditFromAPrefix(const std::u32string& q, const std::u32string& text, size_t at) {
  // m caps the text examined at one more than the query, the longest prefix that one insertion can
  // reach.
  const size_t n = q.size();
  const size_t m = std::min(text.size() - std::min(at, text.size()), n + 1);
  // Fewer than n - 1 characters left cannot be within one edit: n = 5 with 3 left gives 4 < 5.
  if (m + 1 < n) return false;
  // Rows of the edit distance, q against text[at..at+m), free end on the text side.
  int prev2[40], prev[40], cur[40];
  // m never exceeds n + 1, so queries of up to 38 characters always fit the 40-entry rows.
  if (m + 1 > 40) return false;
  for (size_t j = 0; j <= m; ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = static_cast<int>(i);
    int best = cur[0];
    for (size_t j = 1; j <= m; ++j) {
      const int cost = q[i - 1] == text[at + j - 1] ? 0 : 1;
      // Deletion, insertion and substitution, taken from the neighbouring cells.
      int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // An adjacent swap costs one and is taken from two rows back.
      if (i > 1 && j > 1 && q[i - 1] == text[at + j - 2] && q[i - 2] == text[at + j - 1])
        v = std::min(v, prev2[j - 2] + 1);
      cur[j] = v;
      best = std::min(best, v);
    }
    // Once every cell of a row exceeds one, no later row can fall back to one, so the search ends
    // early.
    if (best > 1) return false;
    std::copy(prev, prev + m + 1, prev2);
    std::copy(cur, cur + m + 1, prev);
  }
  // Every column of the last row stands for a prefix of the text, which is what makes the end free
  // on the text side.
  for (size_t j = 0; j <= m; ++j)
    if (prev[j] <= 1) return true;
  return false;
}

int TypoKind(const std::u32string& q, const std::u32string& text, const std::vector<int>& starts) {
  // Position 0 counts as a Prefix and later word starts as Word; a start of 0 is skipped because
  // it was already tried.
  if (OneEditFromAPrefix(q, text, 0)) return static_cast<int>(Kind::Prefix);
  for (int at : starts)
    if (at > 0 && OneEditFromAPrefix(q, text, static_cast<size_t>(at))) return static_cast<int>(Kind::Word);
  return -1;
}

std::u32string Trimmed(std::u32string s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == U' ' || s[b] == U'\t')) ++b;
  while (e > b && (s[e - 1] == U' ' || s[e - 1] == U'\t')) --e;
  return s.substr(b, e - b);
}

}  // namespace

// Position k of first and position k of second are the same key.
const LayoutPair& BuiltInLayouts() {
  // US and Russian keys, unshifted then shifted; the letters' capitals fold away.
  // "ё" stays "ё" here, so that "е" reads as the key T; what is read folds again.
  static const LayoutPair pair{U"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~{}:\"<>?@#$^&|",
                               U"ёйцукенгшщзхъфывапролджэячсмитьбю.ёхъжэбю,\"№;:?/"};
  return pair;
}

std::u32string Fold(const std::string& utf8) { return FoldAll(Decode(utf8)); }

std::u32string OtherLayout(const std::u32string& folded, const LayoutPair& pair) {
  // Which way to read is told by the first letter: one of the first layout's
  // keys reads as the second's, and the reverse.
  bool fromFirst = true;
  for (char32_t c : folded) {
    if (c == 0) continue;
    const bool inFirst = pair.first.find(c) != std::u32string::npos;
    const bool inSecond = pair.second.find(c) != std::u32string::npos;
    if (inFirst != inSecond) {
      fromFirst = inFirst;
      break;
    }
  }
  const std::u32string& from = fromFirst ? pair.first : pair.second;
  const std::u32string& to = fromFirst ? pair.second : pair.first;
  std::u32string out(folded);
  for (char32_t& c : out) {
    // find takes the first position, so a character listed twice maps by its earlier key. The
    // result is folded again, and characters absent from the from layout stay as typed.
    const size_t at = from.find(c);
    if (at != std::u32string::npos && at < to.size() && to[at] != 0) c = FoldChar(to[at]);
  }
  return out;
}

std::u32string Latin(const std::u32string& folded) {
  std::u32string out;
  std::vector<int> starts;
  // With no starts passed in, only the text is built and the starts vector stays empty.
  LatinForm(folded, {}, out, starts);
  return out;
}

std::string ViaNote(Via via) {
  switch (via) {
    case Via::Layout: return "раскладка";
    case Via::Spelling: return "транслит";
    case Via::Typo: return "опечатка";
    // Empty for Direct and for any other value.
    default: return {};
  }
}

// layouts_ always begins with the built-in pair. A system pair equal to it is skipped, and the
// others are appended in the order given.
Index::Index(std::vector<Entry> entries, std::vector<LayoutPair> systemLayouts)
    : entries_(std::move(entries)), layouts_{BuiltInLayouts()} {
  for (LayoutPair& pair : systemLayouts) {
    if (pair.first != layouts_.front().first || pair.second != layouts_.front().second)
      layouts_.push_back(std::move(pair));
  }
  prepared_.reserve(entries_.size());
  // prepared_ is filled in entries_ order, so prepared index e is the entry index that Hit::entry
  // carries.
  for (const Entry& entry : entries_) {
    Prepared p;
    const std::u32string original = Shown(entry.caption);
    // Word starts come from the unfolded caption because folding erases the capitals that mark
    // "FileZilla"-style starts. Since folding keeps every index, the starts apply to the folded
    // text too.
    p.shown.wordStarts = WordStarts(original);
    p.shown.text = FoldAll(original);
    p.shown.initials = InitialsOf(p.shown.text, p.shown.wordStarts);
    // These flags decide in Find whether the Latin spelling is tried for this entry.
    p.cyrillic = std::any_of(p.shown.text.begin(), p.shown.text.end(), IsCyrillic);
    p.latinLetters = std::any_of(p.shown.text.begin(), p.shown.text.end(), IsLatinLetter);
    LatinForm(p.shown.text, p.shown.wordStarts, p.latin.text, p.latin.wordStarts);
    p.latin.initials = InitialsOf(p.latin.text, p.latin.wordStarts);
    SkeletonForm(p.latin.text, p.latin.wordStarts, p.skeleton.text, p.skeleton.wordStarts);
    prepared_.push_back(std::move(p));
  }
}

std::vector<Hit> Index::Find(const std::string& text) const {
  // Trimmed after folding, so blanks count only inside the text.
  const std::u32string q = Trimmed(Fold(text));
  std::vector<Hit> hits;
  if (q.empty()) return hits;
  // The other readings of the text, each made once.
  std::vector<std::u32string> layouts;
  for (const LayoutPair& pair : layouts_) {
    std::u32string other = OtherLayout(q, pair);
    // A reading equal to q, or to an earlier reading, adds nothing, so each distinct reading is
    // searched once.
    if (other != q && std::find(layouts.begin(), layouts.end(), other) == layouts.end())
      layouts.push_back(std::move(other));
  }
  const std::u32string latin = Latin(q);
  std::u32string skeleton;
  {
    std::vector<int> starts;
    // The single start 0 makes the query one word for the sound merging; the starts produced are
    // discarded.
    SkeletonForm(latin, {0}, skeleton, starts);
  }
  // A sound-alike needs enough of the text to mean anything.
  const bool bySound = q.size() >= 4 && skeleton.size() >= 3;
  const bool byTypo = q.size() >= 5;
  const bool queryCyrillic = std::any_of(q.begin(), q.end(), IsCyrillic);
  const bool queryLatin = std::any_of(q.begin(), q.end(), IsLatinLetter);

  for (size_t e = 0; e < prepared_.size(); ++e) {
    const Prepared& p = prepared_[e];
    int best = -1;
    // take records a result as via*3 + kind, the number Hit::Rank computes, and reports whether
    // there was one; Layout with Word gives 4.
    const auto take = [&best](Via via, int kind) {
      if (kind < 0) return false;
      best = static_cast<int>(via) * 3 + kind;
      return true;
    };
    // A direct match ends this entry's search, since every later reading ranks worse.
    if (take(Via::Direct, KindIn(q, p.shown.text, p.shown.wordStarts, p.shown.initials, true))) {
    } else {
      int kind = -1;
      // Among the layout readings, the smallest kind wins.
      for (const std::u32string& other : layouts)
        if (int k = KindIn(other, p.shown.text, p.shown.wordStarts, p.shown.initials, true);
            k >= 0 && (kind < 0 || k < kind))
          kind = k;
      if (!take(Via::Layout, kind)) {
        // Only across scripts: within one, a sound-alike is a typo's business.
        const bool across = (queryCyrillic && p.latinLetters) || (queryLatin && p.cyrillic);
        // Both sides here are Latin, so a Cyrillic query can meet a Latin caption and a Latin
        // query a Cyrillic one.
        kind = across ? KindIn(latin, p.latin.text, p.latin.wordStarts, p.latin.initials, true) : -1;
        if (across && bySound) {
          // Skeletons match only at the start or at word starts, never by initials or anywhere.
          int k = KindIn(skeleton, p.skeleton.text, p.skeleton.wordStarts, {}, false);
          if (k >= 0 && (kind < 0 || k < kind)) kind = k;
        }
        if (!take(Via::Spelling, kind) && byTypo) {
          kind = TypoKind(q, p.shown.text, p.shown.wordStarts);
          // Typos are tried on q and on each layout reading; further readings are skipped once a
          // Prefix (0) is found.
          for (const std::u32string& other : layouts)
            if (kind != 0)
              if (int k = TypoKind(other, p.shown.text, p.shown.wordStarts); k >= 0 && (kind < 0 || k < kind))
                kind = k;
          take(Via::Typo, kind);
        }
      }
    }
    if (best < 0) continue;
    // best / 3 and best % 3 undo the packing done by take.
    hits.push_back({static_cast<int>(e), static_cast<Via>(best / 3), static_cast<Kind>(best % 3)});
  }
  // stable_sort keeps menu order among equal ranks.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Rank() < b.Rank(); });
  return hits;
}

}  // namespace menu_search
