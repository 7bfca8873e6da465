/*
 * Keeps each section as a key below the application key in HKEY_CURRENT_USER and each setting as a
 * REG_SZ value of that key. Reads open the section key for querying only and give the empty text
 * or an empty list when it is missing; writes create the keys on the way. ChangeCount pairs a
 * watch per section, made on first use, with the sections_ watch and adds their counts. Text read
 * by any path is cut at its first NUL.
 */
#include "settings/win32/registry_store.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

// What reading one value gave: its text, or why there is none.
enum class ValueRead { kText, kOtherType, kMissing, kFailed };

// Reads a REG_SZ value's text into `text`.
ValueRead ReadTextValue(HKEY key, const wchar_t* name, std::wstring& text) {
  DWORD type = 0;
  DWORD size = 0;
  // Asking with no buffer gives the type and the size in bytes first, so the text can be sized
  // before it is read.
  const LONG query = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  if (query == ERROR_FILE_NOT_FOUND) return ValueRead::kMissing;
  if (query != ERROR_SUCCESS) return ValueRead::kFailed;
  if (type != REG_SZ) return ValueRead::kOtherType;
  // One unit more than the data holds leaves room for a NUL the stored data may lack: "abc" stored
  // with its NUL is 8 bytes, so 5 units; the read gives back 8 bytes, 4 units, cut to "abc".
  text.assign(size / sizeof(wchar_t) + 1, L'\0');
  DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &capacity) != ERROR_SUCCESS) {
    // A value that grew between the two reads no longer fits and fails here.
    return ValueRead::kFailed;
  }
  // Someone else stored it anew between the two reads.
  if (type != REG_SZ) return ValueRead::kOtherType;
  text.resize(capacity / sizeof(wchar_t));
  if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return ValueRead::kText;
}

// A REG_SZ value's text; nothing for a missing value or one of another type.
std::optional<std::wstring> ReadText(HKEY key, const wchar_t* name) {
  std::wstring text;
  // Missing, other-typed and unreadable values all read as no text.
  if (ReadTextValue(key, name, text) != ValueRead::kText) return std::nullopt;
  return text;
}

}  // namespace

RegistryStore::RegistryStore(std::wstring application_key)
    : application_key_(std::move(application_key)) {}

std::wstring RegistryStore::SectionKey(std::string_view section) const {
  // With the application key L"A", section "Cookies" becomes L"A\Cookies".
  return application_key_ + L"\\" + ToWide(section);
}

std::optional<std::uint64_t> RegistryStore::ChangeCount(std::string_view section) const {
  // Each section's watch is made on first use and kept, so later calls see the changes since then.
  auto watch = watches_.find(section);
  if (watch == watches_.end()) {
    watch = watches_
                .emplace(std::string(section),
                         RegistryChangeWatch(SectionKey(section),
                                             RegistryChangeWatch::Watches::kValuesAndSubkeys))
                .first;
  }
  const std::optional<std::uint64_t> values = watch->second.ChangeCount();
  // Both watches are asked before either answer is checked, so each stays armed even when the
  // other cannot tell; both counts only grow, so their sum changes whenever either does.
  const std::optional<std::uint64_t> sections = sections_.ChangeCount();
  if (!values || !sections) return std::nullopt;
  return *values + *sections;
}

std::string RegistryStore::GetSetting(std::string_view section, std::string_view key) const {
  RegistryKey opened;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_QUERY_VALUE,
                    opened.receive()) != ERROR_SUCCESS) {
    return {};
  }
  const auto text = ReadText(opened.get(), ToWide(key).c_str());
  return text ? ToUtf8(*text) : std::string();
}

void RegistryStore::SaveSetting(std::string_view section, std::string_view key,
                                std::string_view value) {
  RegistryKey created;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, created.receive(),
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring text = ToWide(value);
  // The size counts the terminating NUL: "abc" is stored as (3 + 1) * 2 = 8 bytes.
  RegSetValueExW(created.get(), ToWide(key).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool RegistryStore::DeleteSetting(std::string_view section, std::string_view key) {
  RegistryKey opened;
  const LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_SET_VALUE,
                                  opened.receive());
  // A missing section holds no key, so the key counts as removed.
  if (open == ERROR_FILE_NOT_FOUND) return true;
  if (open != ERROR_SUCCESS) return false;
  const LONG result = RegDeleteValueW(opened.get(), ToWide(key).c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool RegistryStore::DeleteApplication() {
  const LONG result = RegDeleteTreeW(HKEY_CURRENT_USER, application_key_.c_str());
  // An application key that is already gone counts as removed at both steps.
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return false;
  // RegDeleteTree empties the key; the key itself goes with RegDeleteKey.
  const LONG removed = RegDeleteKeyW(HKEY_CURRENT_USER, application_key_.c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

std::optional<std::vector<StoredValue>> RegistryStore::Values(std::string_view section) const {
  std::vector<StoredValue> values;
  RegistryKey opened;
  const LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0,
                                  KEY_QUERY_VALUE, opened.receive());
  // A missing section is an empty list, not a failure.
  if (open == ERROR_FILE_NOT_FOUND) return values;
  if (open != ERROR_SUCCESS) return std::nullopt;
  DWORD count = 0;
  DWORD longest_name = 0;
  DWORD longest_data = 0;
  if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longest_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  values.reserve(count);
  // Each value's name, type and text in one request: a protected list of a thousand entries is
  // read with a thousand calls, not three thousand.
  std::wstring name(longest_name + 1, L'\0');
  // The longest data is given in bytes and the longest name in characters without its NUL: 7 bytes
  // of data give 3 + 1 = 4 units.
  std::wstring data(longest_data / sizeof(wchar_t) + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD type = 0;
    DWORD data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    const LONG result = RegEnumValueW(opened.get(), index, name.data(), &name_length, nullptr,
                                      &type, reinterpret_cast<BYTE*>(data.data()), &data_bytes);
    if (result == ERROR_MORE_DATA) {
      // A value added or grown since the key was asked about.
      name.resize(name.size() * 2);
      data.resize(data.size() * 2);
      // With both buffers doubled the same index is asked again: the decrement cancels the loop's
      // increment, even at index 0, where the unsigned value wraps and comes back.
      --index;
      continue;
    }
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) return std::nullopt;
    std::string value_name = ToUtf8(std::wstring_view(name.data(), name_length));
    // Values of other types keep their name but get no text.
    if (type != REG_SZ) {
      values.push_back({std::move(value_name), std::nullopt});
      continue;
    }
    std::wstring_view text(data.data(), data_bytes / sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring_view::npos)
      text = text.substr(0, end);
    values.push_back({std::move(value_name), ToUtf8(text)});
  }
  return values;
}

}  // namespace krumel
