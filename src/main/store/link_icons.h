#pragma once
// The links' icons, asked of the shell off the user-interface thread. Each
// link's slot in the image list is taken at load, in tree order, and holds a
// placeholder until its icon arrives; an answer the shell took too long over
// leaves the placeholder for this run.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "framework/application.h"
#include "framework/image_list.h"
#include "framework/os.h"
#include "framework/timer.h"

class LinkIconFetcher {
 public:
  // A shell call that takes longer than this is given up.
  static constexpr uint32_t kCallLimitMs = 250;
  // How often arrived icons are put in place while some are awaited.
  static constexpr uint32_t kPollMs = 50;
  // A worker that ends before its work is done is replaced, and what it had
  // not answered is asked again; after this many ends in a row with no
  // answer between, none is started again and the placeholders stay.
  static constexpr int kMostEndsInARow = 3;
  // A question in the shell when this many workers ended may be what ends
  // them: it is given up.
  static constexpr int kMostEndsInShell = 2;

  LinkIconFetcher(fw::Application& app, fw::Os& os, fw::ImageList& images);
  LinkIconFetcher(const LinkIconFetcher&) = delete;
  LinkIconFetcher& operator=(const LinkIconFetcher&) = delete;

  // The icon of path, for an existing slot of the list.
  void Ask(int slot, const std::string& path);
  // Slots from this one on are no longer the links' (the list was cut back):
  // what arrives for them is dropped.
  void ForgetFrom(int slot);
  // Everything awaited is dropped and the worker let go (exit).
  void ForgetAll();
  bool Waiting() const { return !asked_.empty(); }
  // Puts in place what has arrived and gives up a late call; the timer calls it.
  void Poll();
  // No new shell calls while the user opens the menu; the clock of a call
  // waiting for the hold does not run.
  void Hold(bool held);

 private:
  struct Question {
    uint64_t id;
    int slot;
    std::string path;
    int endsInShell = 0;
  };
  void Restart();
  void WorkerEnded(std::optional<uint64_t> inShell);

  fw::Application& app_;
  fw::Os& os_;
  fw::ImageList& images_;
  fw::Timer timer_;
  std::unique_ptr<fw::Os::ShellIconWorker> worker_;
  std::deque<Question> asked_;  // in the order the worker answers
  uint64_t nextId_ = 1;
  bool held_ = false;
  uint32_t heldSince_ = 0;
  int endsInARow_ = 0;
  bool noMoreWorkers_ = false;  // they kept ending: for the rest of the run
};
