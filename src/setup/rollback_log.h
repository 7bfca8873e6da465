#pragma once

#include <functional>
#include <vector>

namespace krumel::setup {

// The list of what an install has done so far. Each done step leaves the way to undo it; a
// failure undoes them in reverse order, a success keeps them and runs the clean-ups that only
// make sense once the new state stands (dropping the backups of replaced files).
class RollbackLog {
 public:
  RollbackLog() = default;
  RollbackLog(const RollbackLog&) = delete;
  RollbackLog& operator=(const RollbackLog&) = delete;
  // Work that was neither kept nor rolled back (an exception on the way) is undone.
  ~RollbackLog() { RollBack(); }

  void OnRollBack(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  void OnCommit(std::function<void()> finish) { finish_.push_back(std::move(finish)); }

  void RollBack() {
    while (!undo_.empty()) {
      auto undo = std::move(undo_.back());
      undo_.pop_back();
      undo();
    }
    finish_.clear();
  }

  void Commit() {
    undo_.clear();
    for (auto& finish : finish_) finish();
    finish_.clear();
  }

 private:
  std::vector<std::function<void()>> undo_;
  std::vector<std::function<void()>> finish_;
};

}  // namespace krumel::setup
