#include "monitor/cookie_arrivals.h"

#include <string_view>
#include <utility>

namespace krumel {

void CookieArrivals::Start(const std::vector<CookieSource*>& sources, Timestamp started) {
  started_ = started;
  seen_.clear();
  origins_.clear();
  compared_versions_.assign(sources.size(), 0);
  unfinished_ = false;
  ++comparison_;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const CookieSource& source = *sources[i];
    compared_versions_[i] = source.RowsVersion();
    for (const RowGroup& group : source.Groups()) {
      // An origin that could not be read at the start is not known yet: its first read decides
      // by the rows' dates.
      if (!group.read) continue;
      origins_.insert(group.key);
      for (std::size_t row = group.begin; row < group.end; ++row)
        seen_.insert_or_assign(source.Rows()[row].name, comparison_);
    }
  }
}

bool CookieArrivals::AnySourceChanged(const std::vector<CookieSource*>& sources) {
  compared_versions_.resize(sources.size(), 0);
  bool changed = false;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::uint64_t version = sources[i]->RowsVersion();
    changed = changed || version != compared_versions_[i];
    compared_versions_[i] = version;
  }
  return changed;
}

std::vector<const SourceRow*> CookieArrivals::TakeNew(const std::vector<CookieSource*>& sources) {
  std::vector<const SourceRow*> arrived;
  if (!AnySourceChanged(sources) && !unfinished_) return arrived;

  ++comparison_;
  std::unordered_set<std::string> origins;
  // Two profiles of the same name give the same row names; such a row arrives once.
  std::unordered_set<std::string_view> arriving;
  for (const CookieSource* source : sources) {
    for (const RowGroup& group : source->Groups()) {
      if (!group.read) continue;
      origins.insert(group.key);
      const bool first_read = !origins_.contains(group.key);
      for (std::size_t index = group.begin; index < group.end; ++index) {
        const SourceRow& row = source->Rows()[index];
        const auto known = seen_.find(row.name);
        if (known != seen_.end()) {
          known->second = comparison_;
        } else if (first_read && !(row.date && *row.date > started_)) {
          // Set while the store could not be read, before the program started: not an arrival.
          seen_.emplace(row.name, comparison_);
        } else if (arriving.insert(row.name).second) {
          arrived.push_back(&row);
        }
      }
    }
  }
  // Origins and names that are gone are forgotten: should they come again, they are new.
  origins_ = std::move(origins);
  std::erase_if(seen_, [this](const auto& entry) { return entry.second != comparison_; });
  unfinished_ = !arrived.empty();
  return arrived;
}

void CookieArrivals::Remember(const SourceRow& row) {
  seen_.insert_or_assign(row.name, comparison_);
}

void CookieArrivals::Forget(const std::vector<std::string>& names) {
  for (const std::string& name : names) seen_.erase(name);
}

}  // namespace krumel
