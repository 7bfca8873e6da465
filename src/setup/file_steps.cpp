/*
 * Carries out the install's file steps with the wide Win32 file calls. Steps that change something
 * register their undo with the RollbackLog. MoveAsideExisting also registers a commit action that
 * drops its backup. PlaceFile and WriteNewFile first move an old file aside, then create the new
 * one without overwriting and register its deletion. The removal helpers walk folders with
 * FindFirstFileW and use no log.
 */
#include "setup/file_steps.h"

#include <vector>

#include "platform/win32/scoped_handle.h"
#include "setup/setup_paths.h"

namespace krumel::setup {
namespace {

// The backup sits beside the file it stands for, on the same volume, so that moving it back
// cannot fail for lack of space.
std::wstring BackupPath(const std::wstring& path) {
  // "C:\Prog\a.exe" backs up to "C:\Prog\a.exe.setup-alt"; MOVEFILE_REPLACE_EXISTING overwrites a
  // stale backup of that name.
  return path + L".setup-alt";
}

}  // namespace

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// GetLastError is read only when DeleteFileW failed, so it holds that call's error.
bool DeleteFileIfThere(const std::wstring& path) {
  return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Walks upward to the first existing folder, collecting the missing ones, then creates them
// outermost first. For C:\A\B\C with only C:\A present, `missing` holds C:\A\B\C and C:\A\B, and
// the reverse loop makes C:\A\B and then C:\A\B\C.
DWORD CreateFolderTree(const std::wstring& folder, RollbackLog& log) {
  std::vector<std::wstring> missing;
  for (std::wstring current = folder; !current.empty() && !FolderExists(current);
       current = FolderOf(current)) {
    // A drive root or a share that is not there cannot be made.
    if (current.size() <= 3 && current.find(L':') != std::wstring::npos) break;
    missing.push_back(current);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!CreateDirectoryW(it->c_str(), nullptr)) return GetLastError();
    // Each folder's removal is logged right after it is made, so a rollback touches only folders
    // this call created; RemoveDirectoryW leaves a folder that is not empty.
    log.OnRollBack([created = *it] { RemoveDirectoryW(created.c_str()); });
  }
  if (!FolderExists(folder)) return ERROR_PATH_NOT_FOUND;
  return ERROR_SUCCESS;
}

DWORD MoveAsideExisting(const std::wstring& path, RollbackLog& log) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ERROR_SUCCESS;
  // A folder of that name is the user's, not an earlier version of our file.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ALREADY_EXISTS;
  const std::wstring backup = BackupPath(path);
  // A rollback deletes whatever then sits at `path` and moves the backup back; a commit deletes
  // the backup.
  if (!MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return GetLastError();
  }
  log.OnRollBack([path, backup] {
    DeleteFileW(path.c_str());
    MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  });
  log.OnCommit([backup] { DeleteFileW(backup.c_str()); });
  return ERROR_SUCCESS;
}

void DeleteOnRollBack(const std::wstring& path, RollbackLog& log) {
  log.OnRollBack([path] { DeleteFileW(path.c_str()); });
}

DWORD PlaceFile(const std::wstring& source, const std::wstring& target, RollbackLog& log) {
  if (!FileExists(source)) return ERROR_FILE_NOT_FOUND;
  if (const DWORD error = MoveAsideExisting(target, log); error != ERROR_SUCCESS) return error;
  // With bFailIfExists set, a file that appeared at the target after the move makes the copy fail
  // instead of being overwritten.
  if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) {
    const DWORD error = GetLastError();
    // A copy that broke off can leave a partial file behind.
    DeleteFileW(target.c_str());
    return error;
  }
  // The deletion is registered only after a full copy; a failed copy deletes its own partial file
  // above.
  DeleteOnRollBack(target, log);
  return ERROR_SUCCESS;
}

DWORD WriteNewFile(const std::wstring& target, std::string_view bytes, RollbackLog& log) {
  if (const DWORD error = MoveAsideExisting(target, log); error != ERROR_SUCCESS) return error;
  // CREATE_NEW with no sharing fails rather than replace a file that appeared after the move.
  const UniqueHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  // Registered before writing, so a failed or short write still leaves a file that a rollback
  // deletes.
  DeleteOnRollBack(target, log);
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return GetLastError();
  }
  // A write shorter than `bytes` counts as a failure, reported as ERROR_WRITE_FAULT.
  return written == bytes.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

namespace {

// Calls `visit(name, is_folder)` for every entry of `folder`.
template <typename Visit>
void ForEachEntry(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW found{};
  const FindHandle search(FindFirstFileW(JoinPath(folder, L"*").c_str(), &found));
  // A failed search, for a missing or unreadable folder, visits nothing.
  if (!search) return;
  do {
    const std::wstring name = found.cFileName;
    // The self and parent entries are skipped, since visiting them would recurse without end.
    if (name == L"." || name == L"..") continue;
    visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(search.get(), &found));
}

void CollectFiles(const std::wstring& folder, const std::wstring& relative,
                  std::vector<std::wstring>& files) {
  ForEachEntry(folder, [&](const std::wstring& name, bool is_folder) {
    // `relative` carries the path from the top folder: a file x.js in its subfolder img yields
    // "img\x.js".
    const std::wstring inner = relative.empty() ? name : JoinPath(relative, name);
    if (is_folder) {
      CollectFiles(JoinPath(folder, name), inner, files);
    } else {
      files.push_back(inner);
    }
  });
}

}  // namespace

std::vector<std::wstring> FilesBelow(const std::wstring& folder) {
  std::vector<std::wstring> files;
  CollectFiles(folder, L"", files);
  return files;
}

bool DeleteFolderTree(const std::wstring& folder) {
  // A missing folder counts as done unless a file has its name.
  if (!FolderExists(folder)) return !FileExists(folder);
  ForEachEntry(folder, [&](const std::wstring& name, bool is_folder) {
    const std::wstring path = JoinPath(folder, name);
    if (is_folder) {
      // Inner deletions are best effort; their failures show only as RemoveDirectoryW failing on a
      // folder that is not empty.
      DeleteFolderTree(path);
    } else {
      DeleteFileW(path.c_str());
    }
  });
  // Also true when the folder vanished in the meantime.
  return RemoveDirectoryW(folder.c_str()) || !FolderExists(folder);
}

std::uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Joins the high and low 32-bit halves: high 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace krumel::setup
