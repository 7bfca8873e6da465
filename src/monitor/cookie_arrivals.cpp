#include "monitor/cookie_arrivals.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace krumel {
namespace {

// Every run of rows of the sources with the origin it belongs to; origins never read are left
// out, as nothing is known of them yet.
template <typename Run>
std::vector<Run> RunsOf(const std::vector<CookieSource*>& sources) {
  std::vector<Run> runs;
  for (const CookieSource* source : sources) {
    for (RowGroup& group : source->Groups()) {
      if (group.read) runs.push_back({source, std::move(group)});
    }
  }
  return runs;
}

template <typename Run>
std::uint64_t FeedOf(const std::vector<Run>& runs, std::string_view key) {
  const auto run = std::find_if(runs.begin(), runs.end(),
                                [&](const Run& candidate) { return candidate.group.key == key; });
  return run == runs.end() ? 0 : run->group.feed;
}

}  // namespace

void CookieArrivals::Start(const std::vector<CookieSource*>& sources, Timestamp started) {
  started_ = started;
  origins_.clear();
  unfinished_ = false;
  looked_at_versions_.clear();
  for (const CookieSource* source : sources) looked_at_versions_.push_back(source->RowsVersion());
  ++look_;
  feeds_.clear();
  for (const Run& run : RunsOf<Run>(sources)) {
    feeds_[run.group.key] = run.group.feed;
    Names& names = origins_[run.group.key];
    names.reserve(names.size() + run.group.end - run.group.begin);
    for (std::size_t row = run.group.begin; row < run.group.end; ++row)
      names.insert_or_assign(run.source->Rows()[row].name, look_);
  }
}

std::vector<std::string> CookieArrivals::ChangedOrigins(const std::vector<CookieSource*>& sources,
                                                        const std::vector<Run>& runs) {
  looked_at_versions_.resize(sources.size(), 0);
  std::unordered_set<const CookieSource*> changed;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::uint64_t version = sources[i]->RowsVersion();
    if (unfinished_ || version != looked_at_versions_[i]) changed.insert(sources[i]);
    looked_at_versions_[i] = version;
  }
  std::vector<std::string> keys;
  for (const Run& run : runs) {
    if (changed.contains(run.source) &&
        std::find(keys.begin(), keys.end(), run.group.key) == keys.end())
      keys.push_back(run.group.key);
  }
  return keys;
}

std::vector<CookieArrivals::Arrival> CookieArrivals::TakeNew(
    const std::vector<CookieSource*>& sources) {
  std::vector<Arrival> arrived;
  const std::vector<Run> runs = RunsOf<Run>(sources);
  const std::vector<std::string> changed = ChangedOrigins(sources, runs);

  // Origins no source gives any more are forgotten: should they come again, they are read for
  // the first time.
  const auto given_by_none = [&](const auto& origin) {
    return std::none_of(runs.begin(), runs.end(),
                        [&](const Run& run) { return run.group.key == origin.first; });
  };
  std::erase_if(origins_, given_by_none);
  std::erase_if(feeds_, given_by_none);
  for (const std::string& key : changed) {
    const auto known = origins_.find(key);
    const std::uint64_t feed = FeedOf(runs, key);
    // A new feed of a known origin (its browser connected, or ended) is read as for the first
    // time: what it gives beyond the names known was made while nobody watched, unless dated
    // after the start.
    const bool feed_changed = std::exchange(feeds_[key], feed) != feed;
    const bool first_read = known == origins_.end() || feed_changed;
    Compare(origins_[key], first_read, runs, key, arrived);
  }
  // In the sources' order, as the list shows them.
  std::vector<Arrival> ordered;
  ordered.reserve(arrived.size());
  for (const Run& run : runs) {
    const SourceRow* first = run.source->Rows().data() + run.group.begin;
    const SourceRow* last = run.source->Rows().data() + run.group.end;
    for (const Arrival& arrival : arrived) {
      if (arrival.row >= first && arrival.row < last) ordered.push_back(arrival);
    }
  }
  unfinished_ = !ordered.empty();
  return ordered;
}

void CookieArrivals::Compare(Names& names, bool first_read, const std::vector<Run>& runs,
                             std::string_view key, std::vector<Arrival>& arrived) {
  ++look_;
  std::size_t found = 0;
  // Two profiles of the same name give the same row names; such a row arrives once.
  std::unordered_set<std::string_view> arriving;
  for (const Run& run : runs) {
    if (run.group.key != key) continue;
    for (std::size_t index = run.group.begin; index < run.group.end; ++index) {
      const SourceRow& row = run.source->Rows()[index];
      const auto known = names.find(row.name);
      if (known != names.end()) {
        if (std::exchange(known->second, look_) != look_) ++found;
      } else if (first_read && !(row.date && *row.date > started_)) {
        // Set while the store could not be read, before the program started: no arrival.
        names.emplace(row.name, look_);
        ++found;
      } else if (arriving.insert(row.name).second) {
        arrived.push_back({&row, &names});
      }
    }
  }
  // Names whose rows are gone are forgotten: should they come again, they are new.
  if (found < names.size())
    std::erase_if(names, [this](const auto& name) { return name.second != look_; });
}

void CookieArrivals::Remember(const Arrival& arrival) {
  arrival.origin->insert_or_assign(arrival.row->name, look_);
}

void CookieArrivals::Forget(const std::vector<std::string>& names) {
  for (auto& [key, known] : origins_) {
    for (const std::string& name : names) known.erase(name);
  }
}

std::size_t CookieArrivals::Size() const {
  std::size_t size = 0;
  for (const auto& [key, names] : origins_) size += names.size();
  return size;
}

}  // namespace krumel
