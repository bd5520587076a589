// stavlo-data-folder: lays out a program folder's links (Data\links.dat and one
// shortcut file per link) from a plain-text list, with the program's own codecs.
//
//   stavlo-data-folder <program folder> < list
//   stavlo-data-folder --read <program folder>
//
// --read prints a folder's links back in the same form, read with the same
// codecs: the tree from Data\links.dat, and for each link the target,
// parameters and window state of its shortcut file ("| missing" when there is
// none, "| unreadable" when it does not decode).
//
// The list is UTF-8, one node per line; blank lines and lines starting with '#'
// are skipped. A line is a keyword and its fields, separated by '|', each
// trimmed of spaces ("unticked" clears the node's check box):
//
//   group <caption> [| unticked]
//   link <caption> | <target> [| <parameters> [| normal|minimized|maximized [| unticked]]]
//   separator [| unticked]
//
// Lines indented by two spaces below a group are its links and separators;
// groups sit at the root only. The target is a full path (X:\... or
// \\server\share\...), and the link starts in the target's folder. Parameters
// cannot hold '|'.
//
// A caption is the shortcut's file name, so it must be a plain file name (no
// path, no character or device name Windows refuses), at most 251 characters
// with ".lnk", and unique without regard to case (one caption, one file). All
// text must have a Windows-1251 form. A list that breaks any rule is refused
// whole, before anything is written: exit code 2 and the reason on stderr.
// Exit code 1 when a file cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/winpath.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxCaptionChars = 255 - 4;  // a file name holds 255, ".lnk" included

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Shortcut {
  std::string fileName;  // UTF-8, inside Data
  std::string bytes;
};

struct Layout {
  std::vector<formats::TreeNodeData> roots;
  std::vector<Shortcut> shortcuts;
};

std::vector<std::string> Fields(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = s.find('|', start);
    out.push_back(base::TrimBlanks(s.substr(start, bar - start)));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

std::string Cp1251(const std::string& utf8, const char* what) {
  auto cp = base::Utf8ToCp1251(utf8);
  if (!cp) throw Refused(std::string(what) + " has characters Windows-1251 cannot hold: " + utf8);
  return *cp;
}

bool Checked(const std::vector<std::string>& fields, std::size_t at) {
  if (fields.size() <= at) return true;
  if (fields.size() > at + 1) throw Refused("too many fields");
  if (fields[at] != "unticked") throw Refused("expected \"unticked\", found \"" + fields[at] + "\"");
  return false;
}

formats::TreeNodeData Node(std::string text, std::string data1, std::string data2, int image,
                           bool checked) {
  formats::TreeNodeData n;
  n.text = std::move(text);
  n.data1 = std::move(data1);
  n.data2 = std::move(data2);
  n.imageIndex = n.selectedIndex = image;
  n.checkboxType = 1;
  n.checked = checked;
  return n;
}

class Reader {
 public:
  Layout Read(std::istream& in) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      try {
        ReadLine(number, line);
      } catch (const Refused& e) {
        throw Refused("line " + std::to_string(number) + ": " + e.what());
      }
    }
    return std::move(layout_);
  }

 private:
  void ReadLine(int number, std::string line) {
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') return;
    if (line[indent] == '\t') throw Refused("indent with two spaces, not tabs");
    if (indent != 0 && indent != 2) throw Refused("indent by two spaces, below a group only");
    const bool inGroup = indent == 2;
    if (inGroup && !groupOpen_) throw Refused("an indented line that follows no group");
    if (!inGroup) groupOpen_ = false;

    std::size_t space = line.find(' ', indent);
    std::string keyword = line.substr(indent, space - indent);
    std::vector<std::string> fields =
        Fields(space == std::string::npos ? std::string() : line.substr(space + 1));
    std::vector<formats::TreeNodeData>& level = inGroup ? layout_.roots.back().children : layout_.roots;

    if (keyword == "separator") {
      if (!fields[0].empty()) throw Refused("a separator has no caption");
      level.push_back(Node(Cp1251("Разделитель", "caption"), "TheSeparator", "TheSeparator", -1,
                           Checked(fields, 1)));
    } else if (keyword == "group") {
      if (inGroup) throw Refused("groups sit at the root level only");
      std::string caption = Caption(fields[0]);
      layout_.roots.push_back(Node(caption, "Group", "", 1, Checked(fields, 1)));
      groupOpen_ = true;
    } else if (keyword == "link") {
      level.push_back(Link(fields));
    } else {
      throw Refused("expected group, link or separator, found \"" + keyword + "\"");
    }
  }

  formats::TreeNodeData Link(const std::vector<std::string>& fields) {
    if (fields.size() < 2) throw Refused("a link needs a caption and a target");
    std::string caption = Caption(fields[0]);
    const std::string& target = fields[1];
    const bool drive = target.size() > 3 && target[1] == ':' && target[2] == '\\' &&
                       ((target[0] | 0x20) >= 'a' && (target[0] | 0x20) <= 'z');
    const bool share = target.compare(0, 2, "\\\\") == 0;
    if (!(drive || share) || target.back() == '\\')
      throw Refused("the target must be the full path of a file: " + target);

    formats::ShellLinkData link;
    link.target = target;
    link.workingDirectory = base::ExtractFilePath(target);
    link.arguments = fields.size() > 2 ? fields[2] : "";
    Cp1251(link.arguments, "the parameters");
    const std::string state = fields.size() > 3 ? fields[3] : "";
    if (state.empty() || state == "normal") {
      link.showCommand = formats::ShowCommandOf(formats::raNormal);
    } else if (state == "minimized") {
      link.showCommand = formats::ShowCommandOf(formats::raMinimized);
    } else if (state == "maximized") {
      link.showCommand = formats::ShowCommandOf(formats::raMaximized);
    } else {
      throw Refused("the window state is normal, minimized or maximized, not \"" + state + "\"");
    }
    formats::TreeNodeData node =
        Node(caption, "ProgLink", Cp1251(target, "the target"), -1, Checked(fields, 4));
    std::optional<std::string> bytes = formats::EncodeShellLink(link);
    if (!bytes) throw Refused("the shortcut cannot hold these fields");
    layout_.shortcuts.push_back({fields[0] + ".lnk", *bytes});
    return node;
  }

  // The caption in Windows-1251, once it is known to make a file name of its own.
  std::string Caption(const std::string& utf8) {
    if (!base::IsPlainFileName(utf8) || !base::IsPlainFileName(utf8 + ".lnk"))
      throw Refused("\"" + utf8 + "\" cannot be a file name in the Data folder");
    std::string cp = Cp1251(utf8, "the caption");
    if (cp.size() > kMaxCaptionChars)
      throw Refused("a caption has at most " + std::to_string(kMaxCaptionChars) + " characters");
    // Windows names files without regard to case.
    if (!captions_.insert(base::UpperCase(utf8)).second)
      throw Refused("\"" + utf8 + "\" is taken: two nodes would share one shortcut file");
    return cp;
  }

  Layout layout_;
  std::set<std::string> captions_;
  bool groupOpen_ = false;
};

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* StateName(std::int32_t showCommand) {
  switch (formats::RunAsOf(showCommand)) {
    case formats::raMinimized: return "minimized";
    case formats::raMaximized: return "maximized";
    default: return "normal";
  }
}

void PrintNodes(const fs::path& data, const std::vector<formats::TreeNodeData>& nodes, const std::string& indent) {
  for (const formats::TreeNodeData& n : nodes) {
    const std::string text = base::Cp1251ToUtf8(n.text);
    const std::string unticked = n.checked ? "" : " | unticked";
    if (n.data1 == "Group") {
      std::cout << indent << "group " << text << unticked << "\n";
      PrintNodes(data, n.children, indent + "  ");
    } else if (n.data1 == "TheSeparator") {
      std::cout << indent << "separator" << unticked << "\n";
    } else {
      std::cout << indent << "link " << text << " | ";
      auto bytes = ReadWholeFile(data / fs::u8path(text + ".lnk"));
      bool ok = false;
      formats::ShellLinkData link = bytes ? formats::DecodeShellLink(*bytes, &ok) : formats::ShellLinkData{};
      if (!bytes)
        std::cout << base::Cp1251ToUtf8(n.data2) << " | missing";
      else if (!ok)
        std::cout << base::Cp1251ToUtf8(n.data2) << " | unreadable";
      else
        std::cout << link.target << " | " << link.arguments << " | " << StateName(link.showCommand);
      std::cout << unticked << "\n";
    }
  }
}

int ReadFolder(const fs::path& folder) {
  const fs::path data = folder / "Data";
  auto tree = ReadWholeFile(data / "links.dat");
  if (!tree) {
    std::cerr << "stavlo-data-folder: no " << (data / "links.dat").string() << "\n";
    return 1;
  }
  PrintNodes(data, formats::LoadTree(*tree).roots, "");
  return 0;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read") return ReadFolder(fs::u8path(argv[2]));
  if (argc != 2) {
    std::cerr << "usage: stavlo-data-folder <program folder> < list\n";
    return 2;
  }
  const fs::path folder = fs::u8path(argv[1]);
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    std::cerr << "stavlo-data-folder: no folder " << argv[1] << "\n";
    return 2;
  }
  Layout layout;
  try {
    layout = Reader().Read(std::cin);
  } catch (const Refused& e) {
    std::cerr << "stavlo-data-folder: " << e.what() << "\n";
    return 2;
  }

  const fs::path data = folder / "Data";
  fs::create_directories(data, error);
  if (error) {
    std::cerr << "stavlo-data-folder: cannot make " << data.string() << ": " << error.message() << "\n";
    return 1;
  }
  // The tree last: it never names a shortcut that is not there yet.
  for (const Shortcut& s : layout.shortcuts) {
    if (!WriteFile(data / fs::u8path(s.fileName), s.bytes)) {
      std::cerr << "stavlo-data-folder: cannot write " << (data / fs::u8path(s.fileName)).string() << "\n";
      return 1;
    }
  }
  if (!WriteFile(data / "links.dat", formats::EncodeTree(layout.roots))) {
    std::cerr << "stavlo-data-folder: cannot write " << (data / "links.dat").string() << "\n";
    return 1;
  }
  return 0;
}
