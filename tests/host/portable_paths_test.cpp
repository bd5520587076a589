// Paths kept relative to the program folder or with environment variables,
// and where the program uses them.
#include <gtest/gtest.h>

#include <map>

#include "app_fixture.h"
#include "base/text.h"
#include "base/winpath.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace {

std::optional<std::string> Variable(const std::string& name) {
  static const std::map<std::string, std::string> kSet = {
      {"USERPROFILE", "C:\\Users\\anna"}, {"TOOLS", "E:\\Tools\\"}, {"EMPTY", ""}};
  auto it = kSet.find(name);
  if (it == kSet.end()) return std::nullopt;
  return it->second;
}

struct ResolveCase {
  const char* kept;
  const char* folder;
  const char* resolved;  // nullptr: resolves outside every drive
};

TEST(ResolveKeptPath, TableOfKeptPaths) {
  const ResolveCase cases[] = {
      {"C:\\Apps\\a.exe", "D:\\Stavlo\\", "C:\\Apps\\a.exe"},
      {".\\Apps\\tool.exe", "D:\\Stavlo\\", "D:\\Stavlo\\Apps\\tool.exe"},
      {"..\\PortableApps\\Tool\\tool.exe", "D:\\Sticks\\Stavlo\\", "D:\\Sticks\\PortableApps\\Tool\\tool.exe"},
      {"..\\..\\a.exe", "D:\\Sticks\\Stavlo\\", "D:\\a.exe"},
      {".\\Docs\\", "D:\\Stavlo\\", "D:\\Stavlo\\Docs\\"},
      {"..", "D:\\Stavlo\\", "D:\\"},
      {".\\a\\..\\b.exe", "D:\\Stavlo\\", "D:\\Stavlo\\b.exe"},
      {"\\Games\\g.exe", "F:\\Stavlo\\", "F:\\Games\\g.exe"},
      {"%STAVLO%\\Apps\\tool.exe", "D:\\Stavlo\\", "D:\\Stavlo\\Apps\\tool.exe"},
      {"%stavlo%\\..\\x.exe", "D:\\Stavlo\\", "D:\\x.exe"},
      {"%USERPROFILE%\\Desktop\\", "D:\\Stavlo\\", "C:\\Users\\anna\\Desktop\\"},
      {"%TOOLS%far.exe", "D:\\Stavlo\\", "E:\\Tools\\far.exe"},
      {"%NOSUCH%\\a.exe", "D:\\Stavlo\\", "%NOSUCH%\\a.exe"},
      {"%NOSUCH%USERPROFILE%\\a", "D:\\Stavlo\\", "%NOSUCHC:\\Users\\anna\\a"},
      {"100% sure.exe", "D:\\Stavlo\\", "100% sure.exe"},
      {"%EMPTY%.\\a.exe", "D:\\Stavlo\\", "D:\\Stavlo\\a.exe"},
      {".\\Apps\\a.exe", "\\\\srv\\share\\Stavlo\\", "\\\\srv\\share\\Stavlo\\Apps\\a.exe"},
      // Outside every drive or share.
      {"..\\..\\a.exe", "D:\\Stavlo\\", nullptr},
      {"..\\..\\a.exe", "\\\\srv\\share\\Stavlo\\", nullptr},
      {"C:\\..\\a.exe", "D:\\Stavlo\\", nullptr},
      {"%STAVLO%\\..\\..\\..\\a.exe", "D:\\Stavlo\\", nullptr},
  };
  for (const ResolveCase& c : cases) {
    const auto got = base::ResolveKeptPath(c.kept, c.folder, Variable);
    if (c.resolved)
      EXPECT_EQ(got, std::optional<std::string>(c.resolved)) << c.kept << " from " << c.folder;
    else
      EXPECT_EQ(got, std::nullopt) << c.kept << " from " << c.folder << " gave " << got.value_or("");
  }
}

TEST(RelativeToProgram, SameDriveOnlyAndRoundTrips) {
  struct Case {
    const char* path;
    const char* folder;
    const char* kept;
  } const cases[] = {
      {"D:\\Stavlo\\Apps\\tool.exe", "D:\\Stavlo\\", ".\\Apps\\tool.exe"},
      {"d:\\STAVLO\\tool.exe", "D:\\Stavlo\\", ".\\tool.exe"},
      {"D:\\PortableApps\\Tool\\tool.exe", "D:\\Sticks\\Stavlo\\", "..\\..\\PortableApps\\Tool\\tool.exe"},
      {"D:\\Sticks\\Stavlonot\\a.exe", "D:\\Sticks\\Stavlo\\", "..\\Stavlonot\\a.exe"},
      {"D:\\Docs\\", "D:\\Stavlo\\", "..\\Docs\\"},
      {"D:\\a.exe", "D:\\", ".\\a.exe"},
      {"C:\\Apps\\a.exe", "D:\\Stavlo\\", "C:\\Apps\\a.exe"},
      {"\\\\srv\\share\\a.exe", "\\\\srv\\share\\", "\\\\srv\\share\\a.exe"},
  };
  for (const auto& c : cases) {
    const std::string kept = base::RelativeToProgram(c.path, c.folder);
    EXPECT_EQ(kept, c.kept) << c.path;
    const auto back = base::ResolveKeptPath(kept, c.folder, Variable);
    ASSERT_TRUE(back) << kept;
    EXPECT_EQ(base::AsciiUpper(*back), base::AsciiUpper(c.path)) << kept;
  }
}

// The launch menu's entry of a link by its text; null when none.
fw::MenuItem* Entry(TMainForm& f, const std::string& text) {
  for (int i = 0; i < f.ProgMenu.Items.Count(); ++i)
    if (f.ProgMenu.Items.Item(i).Caption.find(text) != std::string::npos) return &f.ProgMenu.Items.Item(i);
  return nullptr;
}

std::map<std::string, std::string> LinkTargets(const headless::Os& os, const std::string& folder) {
  std::map<std::string, std::string> targets;
  for (const auto& node : formats::LoadTree(os.FileBytes(folder + "Data\\links.dat").value_or("")).roots)
    targets[node.text] = node.data2;
  return targets;
}

// With the box ticked, Browse on the program's drive makes a relative link
// (another drive keeps its full path); its shortcut holds the full target and
// the way from Data. The folder carried to another drive letter, with the
// program beside it, still starts it, and the link check keeps it.
TEST(PortableLinks, BrowsedLinksOnTheProgramDriveStayRelativeAndStartAfterAMove) {
  AppFixture a;
  a.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n");
  a.os.PutFile("C:\\Program Files\\Apps\\tool.exe", "MZ");
  a.os.PutFile("D:\\Other\\far.exe", "MZ");
  TMainForm& f = a.StartAndSettle();
  f.ShowOptionsWindow();
  EXPECT_FALSE(f.RelativeCheck.Checked()) << "unticked by default";
  f.RelativeCheck.ClickFromUser();
  for (const char* chosen : {"C:\\Program Files\\Apps\\tool.exe", "D:\\Other\\far.exe"}) {
    a.dialogs.chosenFiles = {chosen};
    f.ObzorBtn.Click();
    ASSERT_TRUE(f.NewBtnClick()) << chosen;
  }
  // A path typed by hand is kept as typed.
  f.NameEdit.SetText("Typed");
  f.PathEdit.SetText("C:\\Program Files\\Apps\\tool.exe");
  f.CmdEdit.SetText("-x");
  ASSERT_TRUE(f.NewBtnClick());
  f.OKBtn.Click();
  EXPECT_NE(a.Ini().find("[Links]\r\nRelativePaths=Yes\r\n"), std::string::npos) << a.Ini();
  EXPECT_EQ(LinkTargets(a.os, a.kFolder),
            (std::map<std::string, std::string>{{"tool", "..\\Apps\\tool.exe"},
                                                {"far", "D:\\Other\\far.exe"},
                                                {"Typed", "C:\\Program Files\\Apps\\tool.exe"}}));
  const auto lnk = formats::DecodeShellLink(a.os.FileBytes(a.Path("Data\\tool.lnk")).value_or(""));
  EXPECT_EQ(lnk.target, "C:\\Program Files\\Apps\\tool.exe");
  EXPECT_EQ(lnk.relativePath, "..\\..\\Apps\\tool.exe");
  EXPECT_EQ(lnk.workingDirectory, "C:\\Program Files\\Apps\\");
  ASSERT_NE(Entry(f, "tool"), nullptr);
  Entry(f, "tool")->Click();
  EXPECT_EQ(a.os.executed.back().file, "C:\\Program Files\\Apps\\tool.exe");

  // Carried to F:, the tool with it; the link check runs at this start.
  AppFixture moved;
  moved.os.exePath = "F:\\Carried\\Stavlo\\stavlo.exe";
  const std::string from = "C:\\Program Files\\";
  for (const std::string& p : a.os.FilePaths())
    if (p.rfind(from, 0) == 0) moved.os.PutFile("F:\\Carried\\" + p.substr(from.size()), *a.os.FileBytes(p));
  moved.os.PutFile("F:\\Carried\\Stavlo\\stavlo.ini",
                   "[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\n[Links]\r\nRelativePaths=Yes\r\n");
  moved.os.PutFile("C:\\Windows\\notepad.exe", "MZ");  // the old drive answers
  moved.os.PutFile("F:\\Carried\\Stavlo\\exprog.list", ".\\..\\Apps\\tool.exe\r\n%STAVLO%\\..\\Apps\\gone.exe\r\n");
  TMainForm& g = moved.StartAndSettle();
  moved.app.Advance(2000);
  EXPECT_NE(Entry(g, "tool"), nullptr) << "kept by the link check";
  EXPECT_EQ(Entry(g, "Typed"), nullptr) << "its full path is gone from the old drive";
  ASSERT_NE(Entry(g, "tool"), nullptr);
  Entry(g, "tool")->Click();
  EXPECT_EQ(moved.os.executed.back().file, "F:\\Carried\\Apps\\tool.exe");
  // The excluded program is found where it is now, matched by its name; one gone drops out.
  ASSERT_EQ(g.ProgList.Count(), 1);
  EXPECT_EQ(g.ProgList.Items()[0].caption, "tool.exe");
  EXPECT_EQ(g.ProgList.Items()[0].subItems, std::vector<std::string>{".\\..\\Apps\\tool.exe"});
  // Adding the same program by its full path is a duplicate.
  g.ShowOptionsWindow();
  moved.dialogs.chosenFiles = {"F:\\Carried\\Apps\\tool.exe"};
  moved.dialogs.shown.clear();
  g.ObzorBtn.Click();
  ASSERT_EQ(moved.dialogs.shown.size(), 1u);
  EXPECT_NE(moved.dialogs.shown[0].text.find("уже существует"), std::string::npos);
}

// A kept path that leads outside every drive starts nothing, and the link
// check, having no answer of the system's about it, keeps its link.
TEST(PortableLinks, APathOutsideEveryDriveStartsNothingAndStays) {
  AppFixture a;
  a.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\n");
  a.os.PutFile(a.Path("Data\\links.dat"), [] {
    formats::TreeNodeData n;
    n.text = "Far";
    n.data1 = "ProgLink";
    n.data2 = "..\\..\\..\\..\\far.exe";
    n.checkboxType = 1;
    n.checked = true;
    return formats::EncodeTree({n});
  }());
  TMainForm& f = a.StartAndSettle();
  a.app.Advance(2000);
  ASSERT_NE(Entry(f, "Far"), nullptr);
  Entry(f, "Far")->Click();
  EXPECT_TRUE(a.os.executed.empty());
}

}  // namespace
