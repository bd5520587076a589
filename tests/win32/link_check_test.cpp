// The start-up's link check against the real file system: shares that do not
// answer and a drive that is not there cost a bounded wait, not one per link,
// and only what is plainly gone is reported.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/win32/win32_platform.h"
#include "main/store/link_checker.h"
#include "test_support.h"

namespace {

using win32::Narrow;

// A drive letter nothing is mounted on; empty when every letter is taken.
std::string AbsentDrive() {
  const DWORD drives = GetLogicalDrives();
  for (int i = 25; i >= 3; --i)
    if (!(drives & (1u << i))) return std::string(1, static_cast<char>('A' + i)) + ":\\";
  return {};
}

// Runs the check over the links on the real system; the gone ones (none when
// no result came in a minute) and how long it took.
struct CheckRun {
  std::optional<std::vector<LinkChecker::Link>> gone;
  DWORD took = 0;
};
CheckRun RunCheck(const std::vector<LinkChecker::Link>& links) {
  win32::Win32Platform platform{nullptr};
  const DWORD start = GetTickCount();
  LinkChecker check(platform.Get().os, links, start);
  CheckRun run;
  while (!(run.gone = check.Poll(GetTickCount())) && GetTickCount() - start < 60000) Sleep(5);
  run.took = GetTickCount() - start;
  return run;
}

TEST(LinkCheckOnTheSystem, SilentSharesAndAnAbsentDriveAmongLocalLinks) {
  const std::wstring folder = test_support::MakeTempFolder(L"stavlo-linkcheck-");
  ASSERT_FALSE(folder.empty());
  const std::string dir = Narrow(folder);
  const std::string absent = AbsentDrive();
  ASSERT_FALSE(absent.empty());

  std::vector<LinkChecker::Link> links;
  std::set<uint64_t> plainlyGone;
  uint64_t id = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string file = dir + "tool" + std::to_string(i) + ".exe";
    if (i % 50 == 7)
      plainlyGone.insert(id + 1);
    else
      test_support::WriteBytes(win32::Wide(file), "MZ");
    links.push_back({++id, file});
  }
  links.push_back({++id, dir + "Gone folder\\"});
  plainlyGone.insert(id);
  CreateDirectoryW(win32::Wide(dir + "Here").c_str(), nullptr);
  links.push_back({++id, dir + "Here\\"});
  // A file where a folder was meant is not the folder.
  links.push_back({++id, dir + "tool0.exe\\"});
  plainlyGone.insert(id);
  for (int i = 0; i < 100; ++i) {
    links.push_back({++id, "\\\\stavlo-no-such-server\\share\\t" + std::to_string(i) + ".exe"});
    links.push_back({++id, "\\\\10.255.255.1\\apps\\t" + std::to_string(i) + ".exe"});
    links.push_back({++id, absent + "Apps\\t" + std::to_string(i) + ".exe"});
  }

  const auto [gone, took] = RunCheck(links);
  test_support::RemoveTree(folder);
  ASSERT_TRUE(gone.has_value()) << "no result in a minute";
  std::printf("[ measured ] link check over %zu links: %lu ms\n", links.size(), static_cast<unsigned long>(took));

  std::set<uint64_t> found;
  uint64_t last = 0;
  for (const LinkChecker::Link& link : *gone) {
    EXPECT_GT(link.id, last) << "in the order given";
    last = link.id;
    found.insert(link.id);
  }
  EXPECT_EQ(found, plainlyGone);
  // Each root is asked once, side by side: a few time limits, not one per link.
  EXPECT_LT(took, 5000u);
}

TEST(LinkCheckOnTheSystem, AThousandLocalLinksWithinTwoSeconds) {
  const std::wstring folder = test_support::MakeTempFolder(L"stavlo-linkcheck-");
  ASSERT_FALSE(folder.empty());
  const std::string dir = Narrow(folder);
  std::vector<LinkChecker::Link> links;
  std::set<uint64_t> plainlyGone;
  for (uint64_t id = 1; id <= 1000; ++id) {
    const std::string file = dir + "Программа " + std::to_string(id) + ".exe";
    if (id % 100 == 0)
      plainlyGone.insert(id);
    else
      test_support::WriteBytes(win32::Wide(file), "MZ");
    links.push_back({id, file});
  }
  const auto [gone, took] = RunCheck(links);
  test_support::RemoveTree(folder);
  ASSERT_TRUE(gone.has_value()) << "no result in a minute";
  std::printf("[ measured ] link check over 1000 local links: %lu ms\n", static_cast<unsigned long>(took));
  std::set<uint64_t> found;
  for (const LinkChecker::Link& link : *gone) found.insert(link.id);
  EXPECT_EQ(found, plainlyGone);
  EXPECT_LT(took, 2000u);
}

}  // namespace
