#pragma once

#include <string>
#include <vector>

namespace krumel {

// Told about each sweep of the cookie list: what is new is dealt with before the sweep deletes
// it, and what the sweep deleted may arrive anew.
class SweepObserver {
 public:
  virtual ~SweepObserver() = default;
  // Runs before a sweep deletes anything, on the rows the sweep is about to work on.
  virtual void BeforeSweep() = 0;
  // The names of the rows whose cookies the sweep deleted.
  virtual void Swept(const std::vector<std::string>& names) = 0;
};

}  // namespace krumel
