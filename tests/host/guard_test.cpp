// The guard helpers that handlers use at their boundary.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/guard.h"

namespace {

TEST(Finally, TheCleanupRunsOnceAfterTheBodyWhateverItDid) {
  struct Case {
    const char* name;
    bool throws;
  } const cases[] = {{"body returns", false}, {"body throws", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto run = [&] {
      fw::Finally(
          [&] {
            log.push_back("body");
            if (c.throws) throw std::runtime_error("save failed");
          },
          [&] { log.push_back("cleanup"); });
      log.push_back("after");
    };
    if (c.throws) {
      // The caller still hears of the failure, after the cleanup.
      EXPECT_THROW(run(), std::runtime_error);
      EXPECT_EQ(log, (std::vector<std::string>{"body", "cleanup"}));
    } else {
      EXPECT_NO_THROW(run());
      EXPECT_EQ(log, (std::vector<std::string>{"body", "cleanup", "after"}));
    }
  }
}

TEST(Guarded, AFailureIsReportedByItsTextAndNeverEscapes) {
  std::vector<std::string> reports;
  const std::function<void(const std::string&)> report = [&](const std::string& text) {
    reports.push_back(text);
    throw std::runtime_error("the report itself failed");
  };
  EXPECT_TRUE(fw::Guarded([] {}, report));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(fw::Guarded([] { throw std::runtime_error("no Run dialog"); }, report));
  EXPECT_EQ(reports, std::vector<std::string>{"no Run dialog"});
  // Without anyone to tell, the failure is only swallowed.
  EXPECT_FALSE(fw::Guarded([] { throw 42; }, nullptr));
}

}  // namespace
