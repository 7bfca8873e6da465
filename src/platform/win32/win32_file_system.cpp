#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "platform/win32/folder_change_watch.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

FileStatus StatusOf(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileStatus::kNotFound
                                                                        : FileStatus::kFailed;
}

FileStatus LastErrorStatus() {
  return StatusOf(GetLastError());
}

Timestamp TimestampOf(const FILETIME& time) {
  ULARGE_INTEGER ticks{};
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return Timestamp{static_cast<std::int64_t>(ticks.QuadPart)};
}

std::uint64_t SizeOf(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

bool SameIgnoringCase(wchar_t a, wchar_t b) {
  return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

bool IsAscii(std::wstring_view name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
}

wchar_t AsciiUpper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Ascending without regard to case, as CompareStringOrdinal orders; names that differ only in
// case keep a fixed order. Two ASCII names (nearly every cookie file's) are compared here, in the
// same order at a fraction of the cost of asking the system, as sorting a large folder does often.
bool ComesBefore(const std::wstring& a, const std::wstring& b) {
  if (IsAscii(a) && IsAscii(b)) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      const wchar_t upper_a = AsciiUpper(a[i]);
      const wchar_t upper_b = AsciiUpper(b[i]);
      if (upper_a != upper_b) return upper_a < upper_b;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
  const int size_a = static_cast<int>(a.size());
  const int size_b = static_cast<int>(b.size());
  const int folded = CompareStringOrdinal(a.c_str(), size_a, b.c_str(), size_b, TRUE);
  if (folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
  return CompareStringOrdinal(a.c_str(), size_a, b.c_str(), size_b, FALSE) == CSTR_LESS_THAN;
}

// A key whose plain byte order is ComesBefore's order among ASCII names: the name in capitals,
// then a zero (so a name sorts before those it begins), then the name as it is (names that differ
// only in case). A large folder is sorted by comparing these once made, instead of folding the
// letters at every comparison. None for a name with other characters.
std::optional<std::string> AsciiSortKey(std::wstring_view name) {
  if (!IsAscii(name)) return std::nullopt;
  std::string key(name.size() * 2 + 1, '\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    key[i] = static_cast<char>(AsciiUpper(name[i]));
    key[name.size() + 1 + i] = static_cast<char>(name[i]);
  }
  return key;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return L".";
  if (separator == 0) return path.substr(0, 1);
  return path.substr(0, separator);
}

bool IsWriteProtectedOrFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

class Win32ByteReader final : public ByteReader {
 public:
  explicit Win32ByteReader(UniqueHandle file) : file_(std::move(file)) {}

  std::optional<std::size_t> Read(std::span<char> buffer) override {
    if (at_end_) return 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
    DWORD read = 0;
    if (!ReadFile(file_.get(), buffer.data(), wanted, &read, nullptr)) return std::nullopt;
    // A file's read that gives less than it asked for ends at the file's end: asking again would
    // only say so, and a cookie file of a few hundred bytes would cost two reads instead of one.
    at_end_ = read < wanted;
    return read;
  }

 private:
  UniqueHandle file_;
  bool at_end_ = false;
};

}  // namespace

bool NameMatchesPattern(std::wstring_view name, std::wstring_view pattern) {
  // Greedy matching with one step back to the last "*": linear enough for file names.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == L'?' || SameIgnoringCase(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

std::vector<FileEntry> Win32FileSystem::ListFileEntries(const std::string& folder,
                                                        const std::string& pattern) {
  std::vector<FileEntry> entries;
  // An empty folder would make the search start at the root of the current drive.
  if (folder.empty()) return entries;
  const std::wstring wide_pattern = ToWide(pattern);
  WIN32_FIND_DATAW found{};
  FindHandle search(FindFirstFileExW(ToWide(JoinPath(folder, pattern)).c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return entries;
  // A listed file with what sorts it: an ASCII name (nearly every cookie file's) by its key, one
  // with other characters by the system's comparison.
  struct Found {
    FileEntry entry;
    std::optional<std::string> ascii_key;
    std::wstring wide_name;
  };
  std::vector<Found> found_files;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (!NameMatchesPattern(found.cFileName, wide_pattern)) continue;
    const std::wstring_view name = found.cFileName;
    Found file{.entry = {{},
                         {SizeOf(found.nFileSizeHigh, found.nFileSizeLow),
                          TimestampOf(found.ftLastWriteTime)}},
               .ascii_key = AsciiSortKey(name),
               .wide_name = {}};
    file.entry.name = ToUtf8(name);
    if (!file.ascii_key) file.wide_name = name;
    found_files.push_back(std::move(file));
  } while (FindNextFileW(search.get(), &found));
  const auto wide_name = [](const Found& file) {
    return file.ascii_key ? ToWide(file.entry.name) : file.wide_name;
  };
  std::sort(found_files.begin(), found_files.end(), [&](const Found& a, const Found& b) {
    if (a.ascii_key && b.ascii_key) return *a.ascii_key < *b.ascii_key;
    return ComesBefore(wide_name(a), wide_name(b));
  });
  entries.reserve(found_files.size());
  for (Found& file : found_files) entries.push_back(std::move(file.entry));
  return entries;
}

std::vector<std::string> Win32FileSystem::ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  WIN32_FIND_DATAW found{};
  FindHandle search(FindFirstFileExW(ToWide(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &found,
                                     FindExSearchLimitToDirectories, nullptr, 0));
  if (!search) return names;
  std::vector<std::wstring> wide_names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    wide_names.emplace_back(name);
  } while (FindNextFileW(search.get(), &found));
  std::sort(wide_names.begin(), wide_names.end(), ComesBefore);
  names.reserve(wide_names.size());
  for (const auto& name : wide_names) names.push_back(ToUtf8(name));
  return names;
}

std::optional<FileStamp> Win32FileSystem::Stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return FileStamp{SizeOf(data.nFileSizeHigh, data.nFileSizeLow),
                   TimestampOf(data.ftLastWriteTime)};
}

bool Win32FileSystem::IsHeldOpen(const std::string& path) {
  UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return false;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::unique_ptr<FolderWatch> Win32FileSystem::WatchFolder(const std::string& folder) {
  return std::make_unique<FolderChangeWatch>(ToWide(folder));
}

std::unique_ptr<FolderWatch> Win32FileSystem::WatchFolderFiles(const std::string& folder) {
  return std::make_unique<FolderChangeWatch>(ToWide(folder),
                                             FolderChangeWatch::Reports::kNamesAndWrites);
}

std::optional<FileEntry> Win32FileSystem::ListedEntry(const std::string& folder,
                                                      const std::string& pattern,
                                                      const std::string& name) {
  // A name with wildcards would find other files; an empty one would look at the folder itself.
  if (folder.empty() || name.empty() || name.find_first_of("*?\\/") != std::string::npos) {
    return std::nullopt;
  }
  WIN32_FIND_DATAW found{};
  FindHandle search(FindFirstFileExW(ToWide(JoinPath(folder, name)).c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr, 0));
  if (!search) return std::nullopt;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  if (!NameMatchesPattern(found.cFileName, ToWide(pattern))) return std::nullopt;
  return FileEntry{
      ToUtf8(found.cFileName),
      {SizeOf(found.nFileSizeHigh, found.nFileSizeLow), TimestampOf(found.ftLastWriteTime)}};
}

bool Win32FileSystem::ListedBefore(std::string_view a, std::string_view b) const {
  return ComesBefore(ToWide(a), ToWide(b));
}

std::optional<Timestamp> Win32FileSystem::LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return TimestampOf(data.ftLastWriteTime);
}

FileStatus Win32FileSystem::OpenForReading(const std::string& path,
                                           std::unique_ptr<ByteReader>& reader) {
  reader.reset();
  UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus();
  reader = std::make_unique<Win32ByteReader>(std::move(file));
  return FileStatus::kOk;
}

FileStatus Win32FileSystem::WriteWhole(const std::string& path, std::string_view bytes) {
  const std::wstring target = ToWide(path);
  // MoveFileEx alone does not keep a write-protected file as it is: Wine replaces a read-only
  // target without complaint.
  if (IsWriteProtectedOrFolder(target)) return FileStatus::kFailed;

  // The temporary file lies in the target's folder so that the final move is a rename within
  // one volume.
  wchar_t temporary[MAX_PATH];
  if (GetTempFileNameW(FolderOf(target).c_str(), L"krm", 0, temporary) == 0) {
    return LastErrorStatus();
  }
  bool written = false;
  {
    UniqueHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    written = file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  }
  if (written &&
      MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return FileStatus::kOk;
  }
  const DWORD error = GetLastError();
  DeleteFileW(temporary);
  return StatusOf(error);
}

FileStatus Win32FileSystem::Append(const std::string& path, std::string_view bytes) {
  const std::wstring target = ToWide(path);
  if (IsWriteProtectedOrFolder(target)) return FileStatus::kFailed;
  UniqueHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus();
  const LARGE_INTEGER none{};
  const bool written = SetFilePointerEx(file.get(), none, nullptr, FILE_END) &&
                       WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  return written ? FileStatus::kOk : FileStatus::kFailed;
}

FileStatus Win32FileSystem::ReadTail(const std::string& path, std::size_t count,
                                     std::string& tail) {
  tail.clear();
  UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return FileStatus::kFailed;
  const DWORD wanted =
      static_cast<DWORD>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), count));
  LARGE_INTEGER from{};
  from.QuadPart = size.QuadPart - wanted;
  tail.resize(wanted);
  DWORD read = 0;
  if (!SetFilePointerEx(file.get(), from, nullptr, FILE_BEGIN) ||
      (wanted > 0 &&
       (!ReadFile(file.get(), tail.data(), wanted, &read, nullptr) || read != wanted))) {
    tail.clear();
    return FileStatus::kFailed;
  }
  return FileStatus::kOk;
}

FileStatus Win32FileSystem::CreateEmpty(const std::string& path) {
  // OPEN_ALWAYS and truncating, rather than CREATE_ALWAYS, which refuses to overwrite a hidden
  // or system file.
  UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus();
  return SetEndOfFile(file.get()) ? FileStatus::kOk : FileStatus::kFailed;
}

FileStatus Win32FileSystem::Delete(const std::string& path) {
  return DeleteFileW(ToWide(path).c_str()) ? FileStatus::kOk : LastErrorStatus();
}

FileStatus Win32FileSystem::Copy(const std::string& from, const std::string& to) {
  return CopyFileW(ToWide(from).c_str(), ToWide(to).c_str(), FALSE) ? FileStatus::kOk
                                                                    : LastErrorStatus();
}

bool Win32FileSystem::Exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace krumel
