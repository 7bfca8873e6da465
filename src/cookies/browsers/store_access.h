#pragma once

#include <optional>
#include <string>

#include "cookies/browsers/sqlite_database.h"
#include "platform/file_system.h"

namespace krumel {

// How the program opens a browser's cookie store. A reader never writes to the store:
//  - A store with a rollback journal is opened read-only. When the journal is hot (a writer
//    crashed mid-change), SQLite refuses to read rather than roll it back: the store then counts
//    as unreadable until its browser has opened it again.
//  - A WAL store that nothing has open (no "-wal" file, or an empty one and no "-shm" file) is
//    read as unchanging, which touches no file at all. A read-only open would create "-wal" and
//    "-shm" beside it and leave them there.
//  - A WAL store whose writer crashed with changes in its log and left no "-shm" file is read
//    with its log, as a store in use: SQLite then creates the "-shm" index beside it (32 KB) and
//    leaves it there, as the browser's next start would.
//  - A WAL store in use is read through its "-shm" index as any reader does; SQLite may bring
//    that index up to date but leaves the store and its log as they are.
std::optional<SqliteDatabase> OpenStoreForReading(FileSystem& files, DatabaseOpener& opener,
                                                  const std::string& path);

// Opens the store for the sweep, which must have checked first that the browser does not run.
// Every file of the store stays in place: a WAL store keeps its "-wal" file when closed, and a
// store with a rollback journal truncates its journal instead of deleting it.
std::optional<SqliteDatabase> OpenStoreForWriting(DatabaseOpener& opener, const std::string& path);

}  // namespace krumel
