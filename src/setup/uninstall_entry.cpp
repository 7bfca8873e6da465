/*
 * Reads, writes and deletes keys below HKEY_CURRENT_USER that hold string and 32-bit number
 * values, and builds the values of the program's entry in the control panel's software list.
 * Before writing, a rollback action is recorded that captures the key's current values, or notes
 * that the key was absent, so that undoing restores that earlier state. Only REG_SZ and REG_DWORD
 * values are read back, so a restored key holds just those.
 */
#include "setup/uninstall_entry.h"

#include <cstring>
#include <iterator>

#include "platform/win32/registry_key.h"
#include "setup/setup_names.h"
#include "setup/setup_paths.h"

namespace krumel::setup {
namespace {

// The string is written with its terminating null, so the size is the length plus one, times two
// bytes: "abc" is stored as 8 bytes.
DWORD WriteValue(HKEY key, const RegistryValue& value) {
  if (const auto* text = std::get_if<std::wstring>(&value.data)) {
    return RegSetValueExW(key, value.name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text->c_str()),
                          static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
  }
  // The variant has only two alternatives, so a value that is not a string is a DWORD.
  const DWORD number = std::get<DWORD>(value.data);
  return RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&number), sizeof number);
}

DWORD WriteAll(const std::wstring& key_path, const std::vector<RegistryValue>& values) {
  RegistryKey key;
  // Opens the key, or creates it along with any missing parent keys, and asks only for the right
  // to set values.
  if (const DWORD error = RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0,
                                          KEY_SET_VALUE, nullptr, key.receive(), nullptr);
      error != ERROR_SUCCESS) {
    return error;
  }
  // Stops at the first value that fails; the values written before it stay written.
  for (const auto& value : values) {
    if (const DWORD error = WriteValue(key.get(), value); error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::vector<RegistryValue> UninstallEntryValues(const std::wstring& install_dir,
                                                std::uint64_t installed_bytes) {
  // The path is quoted: the folder may hold blanks, and unquoted the system would try the
  // command line's first words as a program.
  const std::wstring uninstaller = L"\"" + JoinPath(install_dir, kSetupExe) + L"\" /uninstall";
  // Rounds up to whole kilobytes: 1024 bytes gives 1, 1025 gives 2, and 0 gives 0.
  const auto size_kb = static_cast<DWORD>((installed_bytes + 1023) / 1024);
  return {
      {L"DisplayName", std::wstring(kDisplayName)},
      {L"DisplayVersion", std::wstring(kDisplayVersion)},
      {L"DisplayIcon", JoinPath(install_dir, kProgramExe)},
      {L"InstallLocation", install_dir},
      {L"Publisher", std::wstring(kPublisher)},
      {L"EstimatedSize", size_kb},
      {L"NoModify", DWORD{1}},
      {L"NoRepair", DWORD{1}},
      {L"UninstallString", uninstaller},
      {L"QuietUninstallString", uninstaller + L" /quiet"},
  };
}

bool RegistryKeyExists(const std::wstring& key_path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_READ, key.receive()) ==
         ERROR_SUCCESS;
}

std::vector<RegistryValue> ReadRegistryValues(const std::wstring& key_path) {
  std::vector<RegistryValue> values;
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_READ, key.receive()) !=
      ERROR_SUCCESS) {
    return values;
  }
  // Enumerates by index until RegEnumValueW fails, which includes the end of the values.
  for (DWORD index = 0;; ++index) {
    // 16384 characters covers the registry's longest value name plus its null.
    wchar_t name[16384];
    DWORD name_length = static_cast<DWORD>(std::size(name));
    DWORD type = 0;
    // No data buffer is passed, so this call only reports the name, the type and the data's size
    // in bytes.
    DWORD size = 0;
    if (RegEnumValueW(key.get(), index, name, &name_length, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    // One character more than the reported size, so a string stored without its terminating null
    // still ends in one.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD capacity = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &capacity) != ERROR_SUCCESS) {
      // A value that changed or vanished between the two calls is skipped rather than ending the
      // read.
      continue;
    }
    if (type == REG_SZ) {
      // Trims to the bytes actually returned, then at the first null, which drops the stored
      // terminator and anything after it.
      data.resize(capacity / sizeof(wchar_t));
      if (const auto end = data.find(L'\0'); end != std::wstring::npos) data.resize(end);
      values.push_back({name, data});
    } else if (type == REG_DWORD && capacity == sizeof(DWORD)) {
      DWORD number = 0;
      std::memcpy(&number, data.data(), sizeof number);
      values.push_back({name, number});
    }
  }
  return values;
}

DWORD DeleteRegistryTree(const std::wstring& key_path) {
  const LSTATUS error = RegDeleteTreeW(HKEY_CURRENT_USER, key_path.c_str());
  // A key that is already gone counts as deleted.
  if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  // RegDeleteTree empties the key; the key itself goes with RegDeleteKey.
  const LSTATUS removed = RegDeleteKeyW(HKEY_CURRENT_USER, key_path.c_str());
  return removed == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : static_cast<DWORD>(removed);
}

DWORD WriteRegistryValues(const std::wstring& key_path, const std::vector<RegistryValue>& values,
                          RollbackLog& log) {
  // The rollback action is registered before anything is written, so even a write that fails
  // halfway through is undone.
  if (RegistryKeyExists(key_path)) {
    // The earlier values are captured now. The rollback deletes the key and writes them back,
    // which drops whatever the write added.
    log.OnRollBack([key_path, before = ReadRegistryValues(key_path)] {
      DeleteRegistryTree(key_path);
      WriteAll(key_path, before);
    });
  } else {
    // The key did not exist before, so undoing removes it entirely.
    log.OnRollBack([key_path] { DeleteRegistryTree(key_path); });
  }
  return WriteAll(key_path, values);
}

}  // namespace krumel::setup
