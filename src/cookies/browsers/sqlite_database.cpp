#include "cookies/browsers/sqlite_database.h"

#include <sqlite3.h>

#include <algorithm>

namespace krumel {
namespace {

// SQLite takes the host's own path form: "\" stays as it is on Windows and becomes "/"
// elsewhere, where the program's paths are built the same way for its tests.
std::string HostPath(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  std::string host = path;
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
#endif
}

// The store's path as a URI, the only form that takes SQLite's open options. Every byte that a
// URI would read otherwise is escaped; SQLite turns the escapes back into the UTF-8 path.
std::string FileUri(const std::string& path, OpenMode mode) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : HostPath(path)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/' || c == '\\' || c == ':';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0x0F]);
    }
  }
  switch (mode) {
    case OpenMode::kReadOnly:
      uri += "?mode=ro";
      break;
    case OpenMode::kReadOnlyUntouched:
      uri += "?mode=ro&immutable=1";
      break;
    case OpenMode::kReadWrite:
      uri += "?mode=rw";
      break;
  }
  return uri;
}

}  // namespace

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

void SqliteStatement::BindText(int parameter, std::string_view text) {
  // An empty view may have no data at all, which SQLite would bind as NULL.
  sqlite3_bind_text(statement_.get(), parameter, text.empty() ? "" : text.data(),
                    static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

SqliteStatement::Step SqliteStatement::Next() {
  switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW:
      return Step::kRow;
    case SQLITE_DONE:
      return Step::kDone;
    default:
      return Step::kFailed;
  }
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Integer(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_.get(), column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

void SqliteDatabase::Close::operator()(sqlite3* database) const {
  // Closes once the last statement is finalized, whatever the order of destruction.
  sqlite3_close_v2(database);
}

std::optional<SqliteDatabase> SqliteDatabase::Open(const std::string& path, OpenMode mode) {
  const int access = mode == OpenMode::kReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  sqlite3* raw = nullptr;
  const int result =
      sqlite3_open_v2(FileUri(path, mode).c_str(), &raw, access | SQLITE_OPEN_URI, nullptr);
  SqliteDatabase database(raw);
  if (result != SQLITE_OK) return std::nullopt;
  // Checks each cell of a page as it is read, so that a damaged file fails the same way at every
  // read instead of giving rows made of whatever lies beyond the damage.
  sqlite3_exec(raw, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
  if (mode != OpenMode::kReadWrite) {
    // A reader that is the last to close a WAL store would otherwise try to checkpoint it, and
    // on Windows, where its locks succeed, delete the log file after an empty checkpoint.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  return database;
}

std::optional<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const int result =
      sqlite3_prepare_v2(database_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  SqliteStatement statement(raw);
  if (result != SQLITE_OK || raw == nullptr) return std::nullopt;
  return statement;
}

bool SqliteDatabase::Execute(const char* sql) {
  return sqlite3_exec(database_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t SqliteDatabase::Changes() const {
  return sqlite3_changes64(database_.get());
}

std::optional<bool> SqliteDatabase::UsesWriteAheadLog() {
  auto mode = Prepare("PRAGMA journal_mode");
  if (!mode || mode->Next() != SqliteStatement::Step::kRow) return std::nullopt;
  return mode->Text(0) == "wal";
}

bool SqliteDatabase::PassesQuickCheck() {
  auto check = Prepare("PRAGMA quick_check(1)");
  return check && check->Next() == SqliteStatement::Step::kRow && check->Text(0) == "ok";
}

void SqliteDatabase::KeepWriteAheadLog() {
  int keep = 1;
  sqlite3_file_control(database_.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
}

}  // namespace krumel
