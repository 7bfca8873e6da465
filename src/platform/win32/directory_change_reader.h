#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Reads what changed among one folder's entries with ReadDirectoryChangesW, one overlapped read
// at a time, and is asked without waiting: on the window's thread, once a tick. The system keeps
// the changes that happen between two reads for the next one.
class DirectoryChangeReader {
 public:
  // Opens the folder and starts the first read; Armed() tells whether that worked.
  DirectoryChangeReader(const std::wstring& folder, DWORD filter);
  // Cancels the read under way and waits for it to end, as the buffer it writes to goes with
  // the reader.
  ~DirectoryChangeReader();
  DirectoryChangeReader(const DirectoryChangeReader&) = delete;
  DirectoryChangeReader& operator=(const DirectoryChangeReader&) = delete;

  // Whether a read is under way, so that no change can go unreported.
  bool Armed() const { return pending_; }
  // The names reported since the previous call, or "everything" when the system could not keep
  // them all (an overflow) or the read failed; nothing when no read has ended. Starts the next
  // read before it returns.
  FolderChanges Take();

 private:
  bool StartRead();
  void CancelRead();

  UniqueHandle folder_;
  UniqueHandle event_;
  OVERLAPPED overlapped_{};
  // The records are DWORD-aligned; 64 KB, the most a read over the network may ask for.
  std::vector<DWORD> buffer_ = std::vector<DWORD>(16 * 1024);
  DWORD filter_;
  bool pending_ = false;
};

}  // namespace krumel
