/*
 * Keeps one overlapped ReadDirectoryChangesW read pending on a folder and collects it without
 * blocking: StartRead arms it with the event and buffer, Take polls, turns records into distinct
 * names or "everything" and rearms, and CancelRead ends a pending read. pending_ marks that the
 * system may write to buffer_.
 */
#include "platform/win32/directory_change_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

// The file names of the records of one read, each once, in the order first reported.
std::vector<std::string> NamesIn(const std::vector<DWORD>& buffer, DWORD bytes) {
  std::vector<std::string> names;
  const auto* base = reinterpret_cast<const std::byte*>(buffer.data());
  std::size_t offset = 0;
  // A record is read only when its fixed header lies inside the returned bytes, and its name only
  // when that fits too; a truncated record ends the walk.
  while (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= bytes) {
    FILE_NOTIFY_INFORMATION record{};
    std::memcpy(&record, base + offset, offsetof(FILE_NOTIFY_INFORMATION, FileName));
    const std::size_t name_offset = offset + offsetof(FILE_NOTIFY_INFORMATION, FileName);
    if (name_offset + record.FileNameLength > bytes) break;
    // FileNameLength counts bytes and the name has no terminator: 20 bytes give 10 characters.
    std::wstring wide(record.FileNameLength / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), base + name_offset, wide.size() * sizeof(wchar_t));
    std::string name = ToUtf8(wide);
    // A file reported several times in one read is listed once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (record.NextEntryOffset == 0) break;
    offset += record.NextEntryOffset;
  }
  return names;
}

}  // namespace

DirectoryChangeReader::DirectoryChangeReader(const std::wstring& folder, DWORD filter)
    : folder_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                          nullptr)),
      event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      filter_(filter) {
  if (folder_ && event_) StartRead();
}

DirectoryChangeReader::~DirectoryChangeReader() {
  CancelRead();
}

bool DirectoryChangeReader::StartRead() {
  // The event is manual-reset, so it is cleared here; otherwise Take would mistake the previous
  // read's signal for this one.
  ResetEvent(event_.get());
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_.get();
  pending_ = ReadDirectoryChangesW(folder_.get(), buffer_.data(),
                                   static_cast<DWORD>(buffer_.size() * sizeof(DWORD)), FALSE,
                                   filter_, nullptr, &overlapped_, nullptr) != FALSE;
  return pending_;
}

void DirectoryChangeReader::CancelRead() {
  if (!pending_) return;
  CancelIoEx(folder_.get(), &overlapped_);
  DWORD ignored = 0;
  // Waits until the cancelled read has ended, so the system no longer writes into buffer_.
  GetOverlappedResult(folder_.get(), &overlapped_, &ignored, TRUE);
  pending_ = false;
}

FolderChanges DirectoryChangeReader::Take() {
  if (!pending_) return {true, {}};
  // A zero timeout makes an unfinished read answer at once with nothing.
  if (WaitForSingleObject(event_.get(), 0) == WAIT_TIMEOUT) return {};
  DWORD bytes = 0;
  const bool done = GetOverlappedResult(folder_.get(), &overlapped_, &bytes, FALSE) != FALSE;
  if (!done && GetLastError() == ERROR_IO_INCOMPLETE) return {};
  pending_ = false;
  FolderChanges changes;
  // Zero bytes or ERROR_NOTIFY_ENUM_DIR: more changed than the system kept; any other error: the
  // read failed. Either way only a listing tells what the folder holds.
  if (!done || bytes == 0) {
    changes.everything = true;
  } else {
    changes.names = NamesIn(buffer_, bytes);
  }
  // If the next read cannot start, later changes would go unseen, so this answer widens to
  // everything.
  if (!StartRead()) changes.everything = true;
  if (changes.everything) changes.names.clear();
  return changes;
}

}  // namespace krumel
