/*
 * Reads the texts of a list view that belongs to another process. RowsOfRemoteList places one
 * RemoteItem block in that process through RemoteMemory. For each row and column it writes an item
 * record whose text pointer aims at the block's own buffer, asks the list for the text and reads
 * the buffer back. Any failed write or read turns the whole result empty, and the block is freed
 * when the function returns.
 */
#include "remote_list_view.h"

#include <commctrl.h>

#include <cstddef>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel::demo_tests {
namespace {

// What the list reads and writes in its own process: the item record and the text it fills.
struct RemoteItem {
  LVITEMW item;
  // The text buffer shares the record's block, so one allocation serves both.
  wchar_t text[512];
};

// Memory in another process, freed with the object.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, std::size_t size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  }
  ~RemoteMemory() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  // Not copyable: a copy would free the same remote block a second time.
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  void* get() const { return address_; }

 private:
  HANDLE process_;
  void* address_;
};

}  // namespace

std::vector<std::vector<std::string>> RowsOfRemoteList(HWND list, int columns) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(list, &process_id);
  const UniqueHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id));
  if (!process) return {};
  const RemoteMemory remote(process.get(), sizeof(RemoteItem));
  if (remote.get() == nullptr) return {};
  auto* remote_item = static_cast<RemoteItem*>(remote.get());

  std::vector<std::vector<std::string>> rows;
  const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  // The row count is taken once, so rows added while reading are not included.
  for (LRESULT row = 0; row < count; ++row) {
    std::vector<std::string> texts;
    for (int column = 0; column < columns; ++column) {
      RemoteItem local{};
      local.item.iSubItem = column;
      // pszText must be an address in the list's process, so it points at the remote buffer, not
      // at local.text.
      local.item.pszText = remote_item->text;
      local.item.cchTextMax = static_cast<int>(std::size(local.text));
      // The record is written afresh for every cell, so each request starts from the same column,
      // buffer address and buffer size.
      if (!WriteProcessMemory(process.get(), remote_item, &local, sizeof local, nullptr)) return {};
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(remote_item));
      if (!ReadProcessMemory(process.get(), remote_item->text, local.text, sizeof local.text,
                             nullptr)) {
        return {};
      }
      // Ends the text by force in case the list filled all 512 units without a terminator.
      local.text[std::size(local.text) - 1] = L'\0';
      texts.push_back(ToUtf8(local.text));
    }
    rows.push_back(std::move(texts));
  }
  return rows;
}

}  // namespace krumel::demo_tests
