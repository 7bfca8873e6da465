#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace krumel {

// How a browser's cookie store is opened.
enum class OpenMode {
  // Reads only; the file is opened for reading. SQLite may still keep its shared index beside a
  // WAL store up to date, as every reader of such a store does.
  kReadOnly,
  // Reads only and touches nothing at all: no locks, no files beside the store. Only right for a
  // store that nothing else writes at the moment.
  kReadOnlyUntouched,
  // Reads and writes an existing store; never creates one.
  kReadWrite,
};

// One prepared SQL statement of an open database. Parameters count from 1, columns from 0.
class SqliteStatement {
 public:
  enum class Step { kRow, kDone, kFailed };

  explicit SqliteStatement(sqlite3_stmt* statement);

  void BindText(int parameter, std::string_view text);
  Step Next();
  // Back to the start, so it runs again with new parameters.
  void Reset();

  bool IsNull(int column) const;
  std::int64_t Integer(int column) const;
  std::string Text(int column) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// One open connection to an SQLite database file.
class SqliteDatabase {
 public:
  // Opens the file at `path` (the program's "\" form); nothing when it cannot be opened. Opening
  // reads nothing yet: a file that is no database fails at the first statement.
  static std::optional<SqliteDatabase> Open(const std::string& path, OpenMode mode);

  // Nothing when the statement cannot be prepared: a syntax error, or a table or column that the
  // store does not have, or a store that cannot be read at all.
  std::optional<SqliteStatement> Prepare(std::string_view sql);
  // Runs statements that give no rows; false when one fails.
  bool Execute(const char* sql);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t Changes() const;
  // Whether the store keeps its changes in a write-ahead log ("journal_mode" "wal"); nothing
  // when the store cannot be asked.
  std::optional<bool> UsesWriteAheadLog();
  // Whether SQLite's quick check finds the file's structure sound; false when it finds damage or
  // cannot tell.
  bool PassesQuickCheck();
  // Keeps the write-ahead log file when the connection closes, where SQLite would delete it.
  void KeepWriteAheadLog();

 private:
  struct Close {
    void operator()(sqlite3* database) const;
  };
  explicit SqliteDatabase(sqlite3* database) : database_(database) {}

  std::unique_ptr<sqlite3, Close> database_;
};

// Opens databases. The one way the cookie stores open their files, so that tests can count and
// refuse the opens.
class DatabaseOpener {
 public:
  virtual ~DatabaseOpener() = default;
  virtual std::optional<SqliteDatabase> Open(const std::string& path, OpenMode mode) = 0;
};

class SqliteOpener final : public DatabaseOpener {
 public:
  std::optional<SqliteDatabase> Open(const std::string& path, OpenMode mode) override {
    return SqliteDatabase::Open(path, mode);
  }
};

}  // namespace krumel
