// Paths kept relative to the program folder or with environment variables,
// and where the program uses them.
#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "base/winpath.h"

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

}  // namespace
