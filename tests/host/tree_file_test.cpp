// The tree-file codec: the byte layout the writer makes, what the reader keeps
// from damaged files, and the built-in components tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "formats/builtin_components.h"
#include "formats/tree_file.h"

namespace {

using namespace std::string_literals;
using formats::DecodeTree;
using formats::EncodeTree;
using formats::TreeNodeData;
using formats::TreeReadError;

// Builds the little-endian form of v, low byte first: U32(0x11223344) gives the bytes 44 33 22 11,
// which is how the data word appears in RecordLayoutByteByByte.
std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
// Writes the signed value's two's-complement bits, so I32(-1) is FF FF FF FF and I32(-2) is FE FF
// FF FF.
std::string I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }

// Gives each error a name, so a failed EXPECT_EQ prints words instead of an enum number. A value
// outside the listed cases falls through to "?".
const char* Name(TreeReadError e) {
  switch (e) {
    case TreeReadError::kNone: return "none";
    case TreeReadError::kEndOfData: return "end of data";
    case TreeReadError::kBadRecord: return "bad record";
    case TreeReadError::kNegativeLength: return "negative length";
    case TreeReadError::kTooDeep: return "too deep";
  }
  return "?";
}

// A readable form of a tree for failure messages.
std::string Show(const std::vector<TreeNodeData>& nodes) {
  std::string out = "[";
  for (const TreeNodeData& n : nodes) {
    out += "{\"" + n.text + "\" d1=\"" + n.data1 + "\" d2=\"" + n.data2 +
           "\" img=" + std::to_string(n.imageIndex) + "/" + std::to_string(n.selectedIndex) +
           " st=" + std::to_string(n.stateIndex) + " ov=" + std::to_string(n.overlayIndex) +
           " cb=" + std::to_string(n.checkboxType) + (n.checked ? " checked" : "") +
           (n.grayed ? " grayed" : "") + " w=" + std::to_string(n.dataWord) + " " +
           Show(n.children) + "}";
  }
  return out + "]";
}

// Sets the image as both imageIndex and selectedIndex. Every other field keeps TreeNodeData's
// default.
TreeNodeData Leaf(const std::string& text, int image = 0) {
  TreeNodeData n;
  n.text = text;
  n.imageIndex = image;
  n.selectedIndex = image;
  return n;
}

// Groups always carry image 7, so they differ from leaves built with the default image 0.
TreeNodeData Group(const std::string& text, std::vector<TreeNodeData> children) {
  TreeNodeData n = Leaf(text, 7);
  n.children = std::move(children);
  return n;
}

// A node block written by hand, so that any field can be made wrong. Unset
// lengths and counts take the values that match the strings.
struct RawNode {
  std::string text = "node";
  std::string data1 = "one";
  std::string data2;
  // State and overlay default to -1, the same values the writer emits for a default node's state
  // and overlay (FF FF FF FF in the layout test).
  std::int32_t image = 3, selected = 4, state = -1, overlay = -1;
  std::uint8_t checkbox = 0, flags = 0;
  std::uint32_t dataWord = 0;
  // An empty optional means Bytes() writes the value that matches the strings. Setting one writes
  // that number instead, even if it is wrong.
  std::optional<std::int32_t> recordSize, data1Len, data2Len;
  std::optional<std::uint8_t> textLen;
  std::int32_t childCount = 0;
  std::string recordExtra;  // bytes after the text, inside the record

  // Lays out one block: RecordSize, then the record, then Data1 and Data2. The record has 39 fixed
  // bytes (four int32s, two single bytes, five more int32s, one text-length byte), then the text
  // and recordExtra. childCount only claims children: the caller must append their blocks after
  // this one.
  std::string Bytes() const {
    std::string rec = I32(image) + I32(selected) + I32(state) + I32(overlay);
    rec += static_cast<char>(checkbox);
    rec += static_cast<char>(flags);
    // A zero reserved word comes before the data word, as in the writer's layout.
    rec += I32(0) + U32(dataWord);
    rec += I32(data1Len.value_or(static_cast<std::int32_t>(data1.size())));
    rec += I32(data2Len.value_or(static_cast<std::int32_t>(data2.size())));
    rec += I32(childCount);
    // The text length takes a single byte, so only texts up to 255 bytes can be described exactly.
    rec += static_cast<char>(textLen.value_or(static_cast<std::uint8_t>(text.size())));
    rec += text + recordExtra;
    // RecordSize counts only the record. It does not count its own four bytes or the data strings
    // after it. With the default text "node" it is 39 + 4 = 43.
    return I32(recordSize.value_or(static_cast<std::int32_t>(rec.size()))) + rec + data1 + data2;
  }

  // The node a clean read of Bytes() gives.
  TreeNodeData Read() const {
    TreeNodeData n;
    n.text = text;
    n.data1 = data1;
    n.data2 = data2;
    n.imageIndex = image;
    n.selectedIndex = selected;
    // Mirrors the reader's rule that any nonzero check box type reads back as state index 1. The
    // stored state is kept only when there is no check box.
    n.stateIndex = checkbox ? 1 : state;
    n.overlayIndex = overlay;
    n.checkboxType = checkbox;
    // Bit 0 of the flags byte is checked and bit 1 is grayed. Any higher bits play no part in the
    // expected node.
    n.checked = flags & 1;
    n.grayed = flags & 2;
    n.dataWord = dataWord;
    return n;
  }
};

// Checks all of a decode: the error (compared by name for readable output), that ok() agrees with
// it, the roots kept, and that bytesRead never passes the end of the input.
void ExpectDecodes(const std::string& bytes, TreeReadError error,
                   const std::vector<TreeNodeData>& roots) {
  const formats::TreeDecodeResult got = DecodeTree(bytes);
  EXPECT_EQ(Name(got.error), std::string(Name(error)));
  EXPECT_EQ(got.ok(), error == TreeReadError::kNone);
  EXPECT_TRUE(got.roots == roots) << "got      " << Show(got.roots) << "\nexpected "
                                  << Show(roots);
  EXPECT_LE(got.bytesRead, bytes.size());
}

// An empty tree is only a root count of zero, and decoding those four bytes gives no roots and no
// error.
TEST(TreeFile, EmptyTreeIsFourZeroBytesBothWays) {
  EXPECT_EQ(EncodeTree({}), "\0\0\0\0"s);
  ExpectDecodes("\0\0\0\0"s, TreeReadError::kNone, {});
}

// The expected bytes work through the layout. RecordSize 41 is the 39 fixed bytes plus the 2 text
// bytes "ab". The Data strings "x" and "yz" follow the record and are not counted. The lone child
// has empty text, so its RecordSize is 39.
TEST(TreeFile, RecordLayoutByteByByte) {
  TreeNodeData n;
  n.text = "ab";
  n.data1 = "x";
  n.data2 = "yz";
  n.imageIndex = 5;
  n.selectedIndex = -2;
  n.stateIndex = 0x01020304;
  n.overlayIndex = 3;
  n.checkboxType = 0;
  n.checked = true;
  n.grayed = true;
  n.dataWord = 0x11223344;
  // One empty-text child makes the child count 1 and adds a second block. Its state and overlay
  // come out as FF FF FF FF, the defaults.
  n.children = {Leaf("")};
  const std::string expected =
      "\x01\0\0\0"                          // root count
      "\x29\0\0\0"                          // RecordSize 41
      "\x05\0\0\0" "\xFE\xFF\xFF\xFF"       // image, selected
      "\x04\x03\x02\x01" "\x03\0\0\0"       // state before overlay
      "\x00" "\x03"                         // check box type, checked + grayed
      "\0\0\0\0" "\x44\x33\x22\x11"         // reserved, data word
      "\x01\0\0\0" "\x02\0\0\0" "\x01\0\0\0"  // data lengths, child count
      "\x02" "ab" "x" "yz"
      "\x27\0\0\0"                          // the child: RecordSize 39
      "\0\0\0\0" "\0\0\0\0" "\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF"
      "\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0"s;
  EXPECT_EQ(EncodeTree({n}), expected);
  ExpectDecodes(expected, TreeReadError::kNone, {n});
}

// RecordSize is 39 plus the stored text length, and the length is capped at 255. A 256- or
// 300-byte text is written as its first 255 bytes with RecordSize 294.
TEST(TreeFile, TextIsCutTo255Bytes) {
  struct Case {
    std::size_t length;
    std::int32_t recordSize;
    std::size_t readBack;
  } cases[] = {{0, 39, 0}, {1, 40, 1}, {255, 294, 255}, {256, 294, 255}, {300, 294, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE("text of " + std::to_string(c.length));
    std::string text;
    // The letters cycle A to Z, so a cut at the wrong place shows up as a wrong last letter.
    for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
    const std::string bytes = EncodeTree({Leaf(text)});
    EXPECT_EQ(bytes.substr(4, 4), I32(c.recordSize));
    // Offset 46 is the text-length byte: 4 bytes of root count, 4 of RecordSize, then 38 fixed
    // record bytes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 38]), c.readBack);
    // The whole stream is the root count, RecordSize, the 39 fixed bytes and the stored text.
    // There are no data bytes, because Leaf leaves both strings empty.
    EXPECT_EQ(bytes.size(), 4 + 4 + 39 + c.readBack);
    const formats::TreeDecodeResult got = DecodeTree(bytes);
    ASSERT_TRUE(got.ok());
    ASSERT_EQ(got.roots.size(), 1u);
    EXPECT_EQ(got.roots[0].text, text.substr(0, c.readBack));
  }
}

TEST(TreeFile, RoundTrips) {
  std::string longData;
  // The bytes run 1 to 255 and skip zero, because the reader ends a data string at its first zero
  // byte.
  for (int i = 0; i < 5000; ++i) longData += static_cast<char>(1 + i % 255);  // no zero byte
  TreeNodeData checked = Leaf("checked", 2);
  checked.checked = true;
  TreeNodeData grayed = Leaf("grayed", 2);
  grayed.grayed = true;
  TreeNodeData both = Leaf("both", 2);
  both.checked = both.grayed = true;
  TreeNodeData withBox = Leaf("\xCA\xEE\xF0\xE7\xE8\xED\xE0", 14);  // Cyrillic in 1251
  withBox.checkboxType = 1;
  // State index 1 goes with the check box, since the reader forces it to 1 anyway. Any other value
  // would not survive the round trip.
  withBox.stateIndex = 1;
  withBox.checked = true;
  TreeNodeData odd = Leaf("odd", -1);
  // These fields sit at the int32 extremes and the data word is all ones, so sign or width errors
  // in the encoding would show.
  odd.selectedIndex = 0x7FFFFFFF;
  odd.stateIndex = -0x7FFFFFFF - 1;
  odd.overlayIndex = 15;
  odd.dataWord = 0xFFFFFFFF;
  TreeNodeData data = Leaf("data");
  data.data1 = longData;
  // Data2 ends in a high byte, so a byte at or above 0x80 must survive both ways.
  data.data2 = longData.substr(100) + "\xFF";

  struct Case {
    const char* name;
    std::vector<TreeNodeData> roots;
  } cases[] = {
      {"flags", {checked, grayed, both, withBox}},
      {"indexes and data word", {odd}},
      {"long data strings", {data}},
      {"children in their order",
       {Group("g", {Leaf("second"), Leaf("first"), Leaf("third")}), Leaf("after")}},
      {"nested groups",
       {Group("a", {Group("b", {Group("c", {data, Leaf("")}), checked}), Group("empty", {})}),
        Group("d", {odd})}},
  };
  // For each case the decode must consume every byte, give back equal roots, and re-encode to
  // exactly the same stream.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = EncodeTree(c.roots);
    const formats::TreeDecodeResult got = DecodeTree(bytes);
    EXPECT_TRUE(got.ok()) << Name(got.error);
    EXPECT_EQ(got.bytesRead, bytes.size());
    EXPECT_TRUE(got.roots == c.roots) << Show(got.roots);
    EXPECT_EQ(EncodeTree(got.roots), bytes);
  }
}

// With check box type 0 the stored state comes back unchanged. Any nonzero type, including 2 and
// 255, reads back as state 1, while the type itself is kept as written.
TEST(TreeFile, CheckBoxForcesStateIndexOne) {
  struct Case {
    std::uint8_t checkbox;
    std::int32_t stored;
    std::int32_t read;
  } cases[] = {{0, 7, 7}, {0, -1, -1}, {1, 7, 1}, {1, -1, 1}, {2, 0, 1}, {255, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("check box " + std::to_string(c.checkbox) + ", state " +
                 std::to_string(c.stored));
    TreeNodeData n = Leaf("n");
    n.checkboxType = c.checkbox;
    n.stateIndex = c.stored;
    const formats::TreeDecodeResult got = DecodeTree(EncodeTree({n}));
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.roots.at(0).stateIndex, c.read);
    EXPECT_EQ(got.roots.at(0).checkboxType, c.checkbox);
  }
}

TEST(TreeFile, ReadIgnoresUnknownFlagBits) {
  RawNode raw;
  // 0xFE has bit 0 clear and bit 1 set, so the node reads as grayed and unchecked whatever the
  // other bits are.
  raw.flags = 0xFE;  // grayed, not checked, and bits the writer never sets
  const formats::TreeDecodeResult got = DecodeTree(I32(1) + raw.Bytes());
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got.roots.at(0).checked);
  EXPECT_TRUE(got.roots.at(0).grayed);
}

// Data1 "ab\0cd" reads as "ab" and Data2 "\0xyz" reads as empty. The second root still decodes,
// which shows that the declared lengths, not the zero bytes, decided where the node ended.
TEST(TreeFile, DataEndsAtFirstZeroByteButAllItsBytesAreConsumed) {
  TreeNodeData n = Leaf("n");
  n.data1 = "ab\0cd"s;
  n.data2 = "\0xyz"s;
  const std::string bytes = EncodeTree({n, Leaf("next", 9)});
  TreeNodeData read = n;
  read.data1 = "ab";
  read.data2 = "";
  ExpectDecodes(bytes, TreeReadError::kNone, {read, Leaf("next", 9)});
}

TEST(TreeFile, LongerRecordIsAcceptedAndItsExtraBytesSkipped) {
  struct Case {
    const char* name;
    std::string extra;
  } cases[] = {{"a few bytes", "\x01\x02\x03"}, {"up to 294", std::string(255 - 4, 'x')},
               {"beyond 294", std::string(400, '\x7F')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawNode raw;
    raw.recordExtra = c.extra;
    raw.data2 = "two";
    RawNode next;
    next.text = "next";
    ExpectDecodes(I32(2) + raw.Bytes() + next.Bytes(), TreeReadError::kNone,
                  {raw.Read(), next.Read()});
  }
}

TEST(TreeFile, BytesAfterTheLastRootAreIgnored) {
  const std::string tree = EncodeTree({Leaf("only")});
  // Bytes after the last root do not affect the result, and bytesRead stops exactly where the
  // encoded tree ends.
  const formats::TreeDecodeResult got = DecodeTree(tree + "trailing junk");
  EXPECT_TRUE(got.ok());
  EXPECT_EQ(got.bytesRead, tree.size());
  EXPECT_TRUE(got.roots == std::vector<TreeNodeData>{Leaf("only")});
}

// How the program loads a file: whole, or not whole and then either every node
// recovered (only the root count was wrong: the nodes fill the bytes exactly)
// or what DecodeTree read. Nothing is guessed beyond that.
TEST(TreeFile, LoadTellsAWholeFileFromADamagedOneAndRecoversAWrongRootCount) {
  // Four nodes in all: a, b, its child b1, and c. That is the count expected for every row that
  // reads the tree through.
  std::vector<TreeNodeData> three = {Leaf("a"), Leaf("b"), Leaf("c")};
  three[1].children = {Leaf("b1")};
  const std::string whole = EncodeTree(three);
  // Overwrites only the four-byte root count, low byte first, and keeps the node blocks unchanged.
  auto withCount = [&whole](std::int32_t n) {
    std::string bytes = whole;
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return bytes;
  };
  struct Row {
    const char* name;
    std::string bytes;
    bool whole, recovered;
    std::size_t nodes;
  };
  // Any wrong count, including zero and negative ones, is recovered, because the three roots fill
  // the remaining bytes exactly. Junk after the tree or a cut last node is only marked not whole.
  // A bare count with no blocks is recovered as zero nodes.
  const Row rows[] = {
      {"whole", whole, true, false, 4},
      {"count too small", withCount(1), false, true, 4},
      {"count zero", withCount(0), false, true, 4},
      {"count too large", withCount(9), false, true, 4},
      {"count negative", withCount(-1), false, true, 4},
      {"junk after the tree", whole + "junk", false, false, 4},
      {"cut in the last node", whole.substr(0, whole.size() - 1), false, false, 4},
      {"only the count: no nodes at all", whole.substr(0, 4), false, true, 0},
      {"nothing", "", false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const formats::TreeLoadResult got = formats::LoadTree(row.bytes);
    EXPECT_EQ(got.whole, row.whole);
    EXPECT_EQ(got.recovered, row.recovered);
    EXPECT_EQ(got.nodes, row.nodes);
    // Roots are compared only where recovery produced nodes. The other rows check the flags and
    // the node count only.
    if (row.recovered && row.nodes) {
      EXPECT_TRUE(got.roots == three);
    }
  }
}

// What a damaged file leaves: the nodes read so far, a node whose block is
// cut or refused still standing with what it got.
TEST(TreeFile, DamagedFilesKeepWhatWasRead) {
  // A default node stands for a block the reader began but could not finish. It is kept in place,
  // not dropped.
  const TreeNodeData blank;
  RawNode good;  // a valid node
  RawNode child1, child2;
  child1.text = "c1";
  child2.text = "c2";

  // Copies the valid node, applies one change, and returns its bytes, so each case differs from
  // good in a single field.
  auto with = [&good](auto change) {
    RawNode r = good;
    change(r);
    return r.Bytes();
  };
  TreeNodeData onlyData1;  // Data1 read, cut in Data2
  onlyData1.data1 = "one";
  TreeNodeData parentOfCut = good.Read();
  // The parent claims 0x7FFFFFFF children. The two real child blocks are read, and a third is
  // started at the end of the data and left blank.
  parentOfCut.children = {child1.Read(), child2.Read(), blank};
  const std::string full = good.Bytes();

  struct Case {
    const char* name;
    std::string bytes;
    TreeReadError error;
    std::vector<TreeNodeData> roots;
  } cases[] = {
      {"no bytes", "", TreeReadError::kEndOfData, {}},
      {"root count cut", "\x01\0\0"s, TreeReadError::kEndOfData, {}},
      {"negative root count", I32(-1) + full, TreeReadError::kNegativeLength, {}},
      {"no block after the count", I32(1), TreeReadError::kEndOfData, {blank}},
      {"second root missing", I32(2) + full, TreeReadError::kEndOfData, {good.Read(), blank}},
      {"huge root count", I32(0x7FFFFFFF) + full + full, TreeReadError::kEndOfData,
       {good.Read(), good.Read(), blank}},
      {"record size cut", I32(1) + full.substr(0, 2), TreeReadError::kEndOfData, {blank}},
      {"record size 38", I32(1) + with([](RawNode& r) { r.recordSize = 38; }),
       TreeReadError::kBadRecord, {blank}},
      {"record size 0", I32(1) + with([](RawNode& r) { r.recordSize = 0; }),
       TreeReadError::kBadRecord, {blank}},
      {"negative record size", I32(1) + with([](RawNode& r) { r.recordSize = -1; }),
       TreeReadError::kBadRecord, {blank}},
      {"huge record size", I32(1) + with([](RawNode& r) { r.recordSize = 0x7FFFFFFF; }),
       TreeReadError::kEndOfData, {blank}},
      {"record cut", I32(1) + full.substr(0, 4 + 20), TreeReadError::kEndOfData, {blank}},
      {"text beyond record", I32(1) + with([](RawNode& r) { r.textLen = 5; }),
       TreeReadError::kBadRecord, {blank}},
      {"text length 255 in a short record",
       I32(1) + with([](RawNode& r) { r.textLen = 255; r.recordExtra = std::string(250, 'x'); }),
       TreeReadError::kBadRecord, {blank}},
      {"negative Data1 length", I32(1) + with([](RawNode& r) { r.data1Len = -3; }),
       TreeReadError::kNegativeLength, {blank}},
      {"negative Data2 length", I32(1) + with([](RawNode& r) { r.data2Len = -1; }),
       TreeReadError::kNegativeLength, {blank}},
      {"negative child count", I32(1) + with([](RawNode& r) { r.childCount = -1; }),
       TreeReadError::kNegativeLength, {blank}},
      {"huge Data1 length", I32(1) + with([](RawNode& r) { r.data1Len = 0x7FFFFFFF; }),
       TreeReadError::kEndOfData, {blank}},
      {"Data1 cut", I32(1) + full.substr(0, full.size() - 1), TreeReadError::kEndOfData,
       {blank}},
      {"huge Data2 length", I32(1) + with([](RawNode& r) { r.data2Len = 0x7FFFFFF0; }),
       TreeReadError::kEndOfData, {onlyData1}},
      {"huge child count",
       I32(1) + with([](RawNode& r) { r.childCount = 0x7FFFFFFF; }) + child1.Bytes() +
           child2.Bytes(),
       TreeReadError::kEndOfData, {parentOfCut}},
      {"good first root kept whole",
       EncodeTree({Group("g", {Leaf("a"), Leaf("b")})}).replace(0, 4, I32(2)) +
           with([](RawNode& r) { r.recordSize = 12; }),
       TreeReadError::kBadRecord, {Group("g", {Leaf("a"), Leaf("b")}), blank}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDecodes(c.bytes, c.error, c.roots);
  }
}

// A chain of nested groups, depth levels deep.
std::vector<TreeNodeData> Chain(int depth) {
  TreeNodeData node = Leaf("level " + std::to_string(depth));
  for (int level = depth - 1; level >= 1; --level) {
    TreeNodeData parent = Leaf("level " + std::to_string(level));
    parent.children.push_back(std::move(node));
    node = std::move(parent);
  }
  return {node};
}

// Counts levels by following the last child at each level until the list is empty. For a chain
// this is the nesting depth.
int Depth(const std::vector<TreeNodeData>& roots) {
  int depth = 0;
  for (const std::vector<TreeNodeData>* level = &roots; !level->empty();
       level = &level->back().children) {
    ++depth;
  }
  return depth;
}

// Exactly kMaxTreeDepth levels decode cleanly. One level more gives kTooDeep, and the result is
// cut to kMaxTreeDepth levels.
TEST(TreeFile, NestingIsBounded) {
  ASSERT_EQ(Depth(Chain(formats::kMaxTreeDepth)), formats::kMaxTreeDepth);
  ExpectDecodes(EncodeTree(Chain(formats::kMaxTreeDepth)), TreeReadError::kNone,
                Chain(formats::kMaxTreeDepth));

  // One level more: the deepest allowed node keeps its fields, not its child.
  ExpectDecodes(EncodeTree(Chain(formats::kMaxTreeDepth + 1)), TreeReadError::kTooDeep,
                Chain(formats::kMaxTreeDepth));

  // A file claiming a child on every level, far deeper than the stack could
  // follow by recursion.
  RawNode raw;
  raw.childCount = 1;
  std::string deep = I32(1);
  // Each of the 200000 blocks claims one child, so the claimed nesting goes far past the limit.
  // The test expects kTooDeep with exactly kMaxTreeDepth levels kept, not a crash or an
  // end-of-data error.
  for (int i = 0; i < 200000; ++i) deep += raw.Bytes();
  const formats::TreeDecodeResult got = DecodeTree(deep);
  EXPECT_EQ(Name(got.error), std::string(Name(TreeReadError::kTooDeep)));
  EXPECT_EQ(Depth(got.roots), formats::kMaxTreeDepth);
}

// The worked example of the format: the first bytes of the built-in tree.
const unsigned char kBuiltinStart[] = {
    0x02, 0x00, 0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00,
    0x00, 0x07, 0x57, 0x69, 0x6E, 0x64, 0x6F, 0x77, 0x73, 0x77, 0x69, 0x6E};

// The built-in tree encodes to exactly 791 bytes, starts with kBuiltinStart, and decodes back to
// an equal tree with every byte consumed.
TEST(BuiltinComponents, EncodeToThe791ByteStream) {
  const std::string bytes = EncodeTree(formats::BuiltinComponentTree());
  EXPECT_EQ(bytes.size(), 791u);
  EXPECT_EQ(bytes.substr(0, sizeof kBuiltinStart),
            std::string(reinterpret_cast<const char*>(kBuiltinStart), sizeof kBuiltinStart));
  const formats::TreeDecodeResult got = DecodeTree(bytes);
  EXPECT_TRUE(got.ok());
  EXPECT_EQ(got.bytesRead, bytes.size());
  EXPECT_TRUE(got.roots == formats::BuiltinComponentTree()) << Show(got.roots);
}

TEST(BuiltinComponents, TwoUntickedGroupsOfCheckBoxes) {
  const std::vector<TreeNodeData> tree = formats::BuiltinComponentTree();
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].data1, "win");
  EXPECT_EQ(tree[0].children.size(), 9u);
  EXPECT_EQ(base::Cp1251ToUtf8(tree[1].text), "Компьютер");
  EXPECT_EQ(tree[1].data1, "comp");
  EXPECT_EQ(tree[1].children.size(), 3u);
  // Flattens the tree in order: each group, then its children. With nine children in the first
  // group, the second group lands at index 1 + 9 = 10.
  std::vector<const TreeNodeData*> flat;
  for (const TreeNodeData& group : tree) {
    flat.push_back(&group);
    for (const TreeNodeData& c : group.children) flat.push_back(&c);
  }
  EXPECT_EQ(flat[10], &tree[1]);  // the Computer group's flat index
  // Every node, group or child, must have a check box of type 1, state 1, no tick, the same image
  // for both states and an empty Data2. Only the two groups carry Data1.
  for (const TreeNodeData* n : flat) {
    SCOPED_TRACE(base::Cp1251ToUtf8(n->text));
    EXPECT_EQ(n->checkboxType, 1);
    EXPECT_EQ(n->stateIndex, 1);
    EXPECT_FALSE(n->checked);
    EXPECT_EQ(n->imageIndex, n->selectedIndex);
    EXPECT_TRUE(n->data2.empty());
    if (n != &tree[0] && n != &tree[1]) {
      EXPECT_TRUE(n->data1.empty());
    }
  }
}

}  // namespace
