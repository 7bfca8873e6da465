#include "cookies/browsers/cookie_store.h"

#include <algorithm>

namespace krumel {
namespace {

using Step = SqliteStatement::Step;

// Binds the two host forms that make up a site.
void BindSite(SqliteStatement& statement, std::string_view site) {
  statement.BindText(1, site);
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "." + std::string at -O3.
  std::string dotted = ".";
  dotted += site;
  statement.BindText(2, dotted);
}

// Rolls back unless committed, so that a failure anywhere leaves the store as it was.
class Transaction {
 public:
  explicit Transaction(SqliteDatabase& store) : store_(store) {
    // IMMEDIATE takes the write lock at once: a store another program is writing fails here,
    // before anything is deleted.
    open_ = store_.Execute("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (open_) store_.Execute("ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool IsOpen() const { return open_; }
  bool Commit() {
    if (!open_ || !store_.Execute("COMMIT")) return false;
    open_ = false;
    return true;
  }

 private:
  SqliteDatabase& store_;
  bool open_ = false;
};

}  // namespace

std::optional<std::vector<StoreSite>> ReadSites(SqliteDatabase& store, const StoreFormat& format) {
  auto query = store.Prepare(format.sites_query);
  if (!query) return std::nullopt;
  // The hosts come in ascending order. Those with a leading dot stay in order without it, so
  // the sites are the merge of two ordered runs, which costs no sort.
  std::vector<StoreSite> dotted;
  std::vector<StoreSite> plain;
  Step step;
  while ((step = query->Next()) == Step::kRow) {
    std::string host = query->Text(0);
    std::optional<Timestamp> newest;
    if (!query->IsNull(1)) newest = format.creation_time(query->Integer(1));
    if (host.starts_with('.')) {
      host.erase(0, 1);
      dotted.push_back({std::move(host), newest});
    } else {
      plain.push_back({std::move(host), newest});
    }
  }
  if (step != Step::kDone) return std::nullopt;
  // The statement's order is SQLite's, which a store may collate otherwise; the program's order
  // is by bytes.
  const auto by_site = [](const StoreSite& a, const StoreSite& b) { return a.site < b.site; };
  if (!std::is_sorted(dotted.begin(), dotted.end(), by_site)) {
    std::sort(dotted.begin(), dotted.end(), by_site);
  }
  if (!std::is_sorted(plain.begin(), plain.end(), by_site)) {
    std::sort(plain.begin(), plain.end(), by_site);
  }

  std::vector<StoreSite> sites;
  sites.reserve(plain.size() + dotted.size());
  auto next_dotted = dotted.begin();
  auto next_plain = plain.begin();
  while (next_dotted != dotted.end() || next_plain != plain.end()) {
    const bool take_dotted = next_plain == plain.end() ||
                             (next_dotted != dotted.end() && next_dotted->site <= next_plain->site);
    StoreSite& site = take_dotted ? *next_dotted++ : *next_plain++;
    if (!sites.empty() && sites.back().site == site.site) {
      sites.back().newest = std::max(sites.back().newest, site.newest);
    } else {
      sites.push_back(std::move(site));
    }
  }
  return sites;
}

std::optional<std::vector<StoreCookie>> ReadCookiesOf(SqliteDatabase& store,
                                                      const StoreFormat& format,
                                                      std::string_view site) {
  auto query = store.Prepare(format.cookies_query);
  if (!query) return std::nullopt;
  BindSite(*query, site);
  std::vector<StoreCookie> cookies;
  Step step;
  while ((step = query->Next()) == Step::kRow) {
    StoreCookie cookie{query->Text(0), query->Text(1), std::nullopt, std::nullopt};
    if (!query->IsNull(2)) cookie.value = query->Text(2);
    if (!query->IsNull(3)) cookie.expiry = format.expiry_time(query->Integer(3));
    cookies.push_back(std::move(cookie));
  }
  if (step != Step::kDone) return std::nullopt;
  return cookies;
}

std::optional<std::uint64_t> DeleteSites(SqliteDatabase& store, const StoreFormat& format,
                                         const std::vector<std::string>& sites) {
  Transaction transaction(store);
  if (!transaction.IsOpen()) return std::nullopt;
  // Deleting from a damaged file damages it further: rows of other sites can turn up in place of
  // the deleted ones. Such a store is left for its browser to repair or replace.
  if (!store.PassesQuickCheck()) return std::nullopt;
  auto statement = store.Prepare(format.delete_statement);
  if (!statement) return std::nullopt;
  std::uint64_t deleted = 0;
  for (const std::string& site : sites) {
    BindSite(*statement, site);
    if (statement->Next() != Step::kDone) return std::nullopt;
    if (store.Changes() > 0) ++deleted;
    statement->Reset();
  }
  if (!transaction.Commit()) return std::nullopt;
  return deleted;
}

}  // namespace krumel
