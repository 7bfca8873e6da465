#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/rollback_log.h"

// File system steps of the install. Each records in the rollback log how to undo it and returns
// ERROR_SUCCESS or the system's error code.
namespace krumel::setup {

// Creates `folder` and any missing folder above it; the folders it created are removed again
// on rollback.
DWORD CreateFolderTree(const std::wstring& folder, RollbackLog& log);

// Moves a file already at `path` aside so that a new one can take its place: a rollback puts it
// back, a commit deletes it. Nothing happens when there is no such file; a folder of that name
// is not moved (ERROR_ALREADY_EXISTS).
DWORD MoveAsideExisting(const std::wstring& path, RollbackLog& log);

// Copies `source` to `target`, replacing (and on rollback restoring) a file already there.
DWORD PlaceFile(const std::wstring& source, const std::wstring& target, RollbackLog& log);

// Writes `bytes` as the file `target`, replacing (and on rollback restoring) a file already there.
DWORD WriteNewFile(const std::wstring& target, std::string_view bytes, RollbackLog& log);

// The files below `folder` and in its subfolders, as paths relative to it, in no set order.
std::vector<std::wstring> FilesBelow(const std::wstring& folder);

// Deletes `folder` with every file and folder in it; a missing folder counts as done.
bool DeleteFolderTree(const std::wstring& folder);

// Records that the file at `path` was newly made, so that a rollback deletes it.
void DeleteOnRollBack(const std::wstring& path, RollbackLog& log);

// The size of a file in bytes; 0 when it cannot be read.
std::uint64_t FileSize(const std::wstring& path);

bool FileExists(const std::wstring& path);
// Deletes a file; one that is not there counts as deleted.
bool DeleteFileIfThere(const std::wstring& path);
bool FolderExists(const std::wstring& path);

}  // namespace krumel::setup
