/*
 * Reads and selects rows of a list-view control that lives in another process. Each request
 * allocates a RemoteBuffer inside that process, writes an LVITEMW into it, sends the list-view
 * message with the buffer's remote address, and reads the answer back out. The buffer is released
 * when the request returns. Rows asks the list for its count and reuses one buffer for every row,
 * Row reads a single row, and Select sets the state of one row. All messages go through Send,
 * which gives up on a hung or slow window.
 */
#include "driver/remote_list_view.h"

#include <commctrl.h>

#include <cstddef>

#include "platform/win32/wide_text.h"

namespace krumel::browser_tests {
namespace {

// How long one message may wait for the list; with SMTO_ABORTIFHUNG the wait also ends early when
// the list's thread is hung.
constexpr DWORD kAnswerLimitMs = 5000;
constexpr int kTextChars = 512;
// The LVITEM first, its text buffer after it.
constexpr std::size_t kTextOffset = (sizeof(LVITEMW) + 15) / 16 * 16;
// For 512 characters the text takes 1024 bytes after the rounded LVITEMW: an LVITEMW of 88 bytes
// would put the text at offset 96 and ask for 1120 bytes in all.
constexpr std::size_t kBufferBytes = kTextOffset + kTextChars * sizeof(wchar_t);

// Memory inside another process, freed with the object.
class RemoteBuffer {
 public:
  // A failed allocation leaves address_ null. Callers must test operator bool before At, Write or
  // Read, which do not check it.
  RemoteBuffer(HANDLE process, std::size_t bytes)
      : process_(process),
        address_(static_cast<std::byte*>(
            VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~RemoteBuffer() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  // Not copyable, so the remote block has one owner and is released exactly once.
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  explicit operator bool() const { return address_ != nullptr; }
  std::byte* At(std::size_t offset) const { return address_ + offset; }

  // Write and Read succeed only when every requested byte went across.
  bool Write(std::size_t offset, const void* data, std::size_t bytes) const {
    SIZE_T written = 0;
    return WriteProcessMemory(process_, At(offset), data, bytes, &written) && written == bytes;
  }
  bool Read(std::size_t offset, void* data, std::size_t bytes) const {
    SIZE_T read = 0;
    return ReadProcessMemory(process_, At(offset), data, bytes, &read) && read == bytes;
  }

 private:
  HANDLE process_;
  std::byte* address_;
};

// False when the window did not answer within the limit or is hung; result is then zero.
bool Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  DWORD_PTR answer = 0;
  const bool answered = SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG,
                                            kAnswerLimitMs, &answer) != 0;
  result = static_cast<LRESULT>(answer);
  return answered;
}

// One row's first `columns` texts, through a buffer in the list's process.
std::optional<ListRow> RowThrough(HWND list, const RemoteBuffer& buffer, int row, int columns) {
  ListRow texts;
  for (int column = 0; column < columns; ++column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.At(kTextOffset));
    item.cchTextMax = kTextChars;
    // The text buffer is cleared before each column, so a column the list leaves unwritten reads
    // as empty rather than as the previous column's text.
    const wchar_t empty = L'\0';
    LRESULT length = 0;
    if (!buffer.Write(0, &item, sizeof item) || !buffer.Write(kTextOffset, &empty, sizeof empty) ||
        !Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
              reinterpret_cast<LPARAM>(buffer.At(0)), length)) {
      return std::nullopt;
    }
    // The whole buffer is read back and its last character forced to zero, so a text that fills
    // all 512 characters still ends.
    wchar_t text[kTextChars] = {};
    if (!buffer.Read(kTextOffset, text, sizeof text)) return std::nullopt;
    text[kTextChars - 1] = L'\0';
    texts.push_back(ToUtf8(text));
  }
  return texts;
}

}  // namespace

// Zero rows gives an empty vector. A row that fails makes the whole read nothing, so callers never
// see a partial list.
std::optional<std::vector<ListRow>> RemoteListView::Rows(int columns) const {
  LRESULT count = 0;
  if (!Send(list_, LVM_GETITEMCOUNT, 0, 0, count)) return std::nullopt;
  const RemoteBuffer buffer(process_, kBufferBytes);
  if (!buffer) return std::nullopt;
  std::vector<ListRow> rows;
  for (int row = 0; row < static_cast<int>(count); ++row) {
    auto texts = RowThrough(list_, buffer, row, columns);
    if (!texts) return std::nullopt;
    rows.push_back(std::move(*texts));
  }
  return rows;
}

std::optional<ListRow> RemoteListView::Row(int row, int columns) const {
  const RemoteBuffer buffer(process_, kBufferBytes);
  if (!buffer) return std::nullopt;
  return RowThrough(list_, buffer, row, columns);
}

// The buffer holds only the LVITEMW, since no text travels. Success needs the allocation, the
// write, an answer, and a nonzero answer from the list.
bool RemoteListView::Select(int row) const {
  const RemoteBuffer buffer(process_, sizeof(LVITEMW));
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  LRESULT done = 0;
  return buffer && buffer.Write(0, &item, sizeof item) &&
         Send(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
              reinterpret_cast<LPARAM>(buffer.At(0)), done) &&
         done != FALSE;
}

}  // namespace krumel::browser_tests
