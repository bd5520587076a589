#include "main/store/link_icons.h"

#include <algorithm>

LinkIconFetcher::LinkIconFetcher(fw::Application& app, fw::Os& os, fw::ImageList& images)
    : app_(app), os_(os), images_(images), timer_(app) {
  timer_.SetInterval(kPollMs);
  timer_.OnTimer = [this] { Poll(); };
}

void LinkIconFetcher::Ask(int slot, const std::string& path) {
  if (!images_.Get(slot) || noMoreWorkers_) return;
  asked_.push_back({nextId_++, slot, path});
  // A worker busy in the shell slows the loading that asks (under Wine by a
  // few times): it starts, or is told, at the next tick of the timer.
  if (worker_) worker_->Ask(asked_.back().id, path, app_.TickCount());
  timer_.SetEnabled(true);
}

void LinkIconFetcher::ForgetFrom(int slot) {
  asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [&](const Question& q) { return q.slot >= slot; }),
               asked_.end());
  if (asked_.empty()) ForgetAll();
}

void LinkIconFetcher::ForgetAll() {
  asked_.clear();
  timer_.SetEnabled(false);
  worker_.reset();
}

void LinkIconFetcher::Restart() {
  // A stuck call is left to the old worker; what is awaited goes to a new one
  // in its order.
  worker_ = os_.StartShellIconWorker();
  if (!worker_) return ForgetAll();  // no thread: the placeholders stay
  const uint32_t now = app_.TickCount();
  if (held_) worker_->Hold(true, now);
  for (const Question& q : asked_) worker_->Ask(q.id, q.path, now);
}

void LinkIconFetcher::Hold(bool held) {
  if (held == held_) return;
  held_ = held;
  heldSince_ = app_.TickCount();
  if (worker_) worker_->Hold(held, heldSince_);
}

void LinkIconFetcher::Poll() {
  if (asked_.empty()) return ForgetAll();
  if (!worker_) Restart();
  if (!worker_) return;
  const uint32_t now = app_.TickCount();
  if (held_ && now - heldSince_ > fw::Os::kLongestIconHoldMs) Hold(false);
  fw::Os::ShellIconWorker::Progress progress = worker_->Poll(now);
  if (!progress.answers.empty()) endsInARow_ = 0;
  bool arrived = false;
  for (const fw::Os::ShellIconAnswer& answer : progress.answers) {
    auto it = std::find_if(asked_.begin(), asked_.end(), [&](const Question& q) { return q.id == answer.id; });
    if (it == asked_.end()) continue;  // forgotten meanwhile
    if (answer.icon && answer.tookMs <= kCallLimitMs) arrived |= images_.Set(it->slot, *answer.icon);
    asked_.erase(it);
  }
  // An options window open meanwhile shows them at once.
  if (arrived) app_.ImagesChanged(images_);
  if (progress.ended) return WorkerEnded(progress.busy);
  if (progress.busy && now - progress.busySince > kCallLimitMs) {
    auto it = std::find_if(asked_.begin(), asked_.end(), [&](const Question& q) { return q.id == *progress.busy; });
    if (it != asked_.end()) asked_.erase(it);
    if (!asked_.empty()) return Restart();
  }
  if (asked_.empty()) ForgetAll();
}

void LinkIconFetcher::WorkerEnded(std::optional<uint64_t> inShell) {
  // Its end is not the shell being slow: what it had not answered goes to the
  // next one, timed afresh. Only a question it died on twice is given up.
  worker_.reset();
  if (inShell) {
    auto it = std::find_if(asked_.begin(), asked_.end(), [&](const Question& q) { return q.id == *inShell; });
    if (it != asked_.end() && ++it->endsInShell >= kMostEndsInShell) asked_.erase(it);
  }
  if (++endsInARow_ >= kMostEndsInARow) {
    noMoreWorkers_ = true;
    return ForgetAll();
  }
  if (asked_.empty()) return ForgetAll();
  Restart();
}
