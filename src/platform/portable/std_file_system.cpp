/*
 * Implements FileSystem with std::filesystem and file streams. Program paths are turned into host
 * paths with "/" separators. Errors are taken through error_code and mapped to a FileStatus, or to
 * empty or missing results. Listings are filtered by a simple ending pattern and sorted with
 * ListedBefore. Folder watches compare the folder's modification time from one call to the next. A
 * whole-file write goes to a ".new" sibling first, which is then renamed over the target.
 */
#include "platform/portable/std_file_system.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace krumel {
namespace {

namespace fs = std::filesystem;

// Every program path passes through here: each "\" becomes "/" and the bytes are taken as UTF-8,
// so "a\b.txt" names a/b.txt on the host.
fs::path HostPath(const std::string& path) {
  std::string host = path;
  std::replace(host.begin(), host.end(), '\\', '/');
  return fs::path(std::u8string(host.begin(), host.end()));
}

// Lowers each byte on its own, which is enough to compare names and patterns without regard to
// ASCII case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Supports the one pattern shape the program uses: "*" followed by a fixed ending.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // Example: pattern "*.txt" gives the ending ".txt", so "A.TXT" matches and "txt", shorter than
  // the ending, does not. A pattern without a leading star must equal the whole name, ignoring
  // case.
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern.empty() || pattern.front() != '*') return Lower(name) == Lower(pattern);
  const std::string ending = Lower(std::string_view(pattern).substr(1));
  const std::string lower = Lower(name);
  return lower.size() >= ending.size() &&
         lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0;
}

// An entry's name as the program spells names: UTF-8, no folder.
std::string NameOf(const fs::directory_entry& entry) {
  const std::u8string utf8 = entry.path().filename().u8string();
  return std::string(utf8.begin(), utf8.end());
}

// The file clock is turned into the system clock, counted from 1970 in 100-nanosecond units, and
// moved to the 1601 epoch by adding the seconds between the two epochs in ticks.
Timestamp ToTimestamp(fs::file_time_type when) {
  using namespace std::chrono;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  const auto since_1970 = duration_cast<nanoseconds>(file_clock::to_sys(when).time_since_epoch());
  return Timestamp{since_1970.count() / 100 + kSecondsFrom1601To1970 * kTicksPerSecond};
}

class StdByteReader final : public ByteReader {
 public:
  explicit StdByteReader(std::unique_ptr<std::ifstream> stream) : stream_(std::move(stream)) {}

  // A read that reaches the end sets eofbit and failbit but not badbit, so the last partial block
  // still comes back through gcount. The next call then extracts nothing and returns 0.
  std::optional<std::size_t> Read(std::span<char> buffer) override {
    stream_->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (stream_->bad()) return std::nullopt;
    return static_cast<std::size_t>(stream_->gcount());
  }

 private:
  std::unique_ptr<std::ifstream> stream_;
};

// Watches the folder's own modification time, which moves when names are added, removed or
// renamed. The file system stamps times in steps (a few milliseconds, or seconds), so a change
// within the step of the time last seen leaves the time as it was: while the time seen is that
// recent, the watch answers true.
class MtimeFolderWatch final : public FolderWatch {
 public:
  explicit MtimeFolderWatch(fs::path folder) : folder_(std::move(folder)) {}

  // The clock is read before the folder's time, so the look time never lies after the moment the
  // folder's time was taken.
  bool NamesMayHaveChanged() override {
    std::error_code error;
    const auto looked_at = fs::file_time_type::clock::now();
    const auto now = fs::last_write_time(folder_, error);
    // An unreadable folder, for example one that has gone, counts as changed and leaves the
    // remembered state as it was.
    if (error) return true;
    // Example: the folder is stamped at 10:00:00 and looked at 10:00:01. The next call answers
    // true even when the time is unchanged, because 1 s is under the 2 s step. Once a call has
    // looked 2 s or more after the stamp, an unchanged time gives false.
    const bool changed = !seen_ || now != last_ || last_looked_at_ - last_ < kStampStep;
    seen_ = true;
    last_ = now;
    last_looked_at_ = looked_at;
    return changed;
  }

 private:
  static constexpr std::chrono::seconds kStampStep{2};

  fs::path folder_;
  fs::file_time_type last_{};
  fs::file_time_type last_looked_at_{};
  bool seen_ = false;
};

}  // namespace

std::vector<FileEntry> StdFileSystem::ListFileEntries(const std::string& folder,
                                                      const std::string& pattern) {
  std::vector<FileEntry> entries;
  // An empty folder name lists nothing.
  if (folder.empty()) return entries;
  std::error_code error;
  fs::directory_iterator it(HostPath(folder), error);
  if (error) return entries;
  for (const auto& entry : it) {
    std::error_code type_error;
    if (!entry.is_regular_file(type_error)) continue;
    std::string name = NameOf(entry);
    if (!MatchesPattern(name, pattern)) continue;
    std::error_code stamp_error;
    const auto size = entry.file_size(stamp_error);
    const auto written = entry.last_write_time(stamp_error);
    // A file that went away while being listed is not listed.
    if (stamp_error) continue;
    entries.push_back({std::move(name), {size, ToTimestamp(written)}});
  }
  // The sort uses the virtual ListedBefore, so the listing's order is the one that method reports
  // to callers.
  std::sort(entries.begin(), entries.end(), [this](const FileEntry& a, const FileEntry& b) {
    return ListedBefore(a.name, b.name);
  });
  return entries;
}

std::vector<std::string> StdFileSystem::ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code error;
  fs::directory_iterator it(HostPath(folder), error);
  if (error) return names;
  for (const auto& entry : it) {
    std::error_code type_error;
    if (!entry.is_directory(type_error)) continue;
    names.push_back(NameOf(entry));
  }
  // Folders are sorted by their lowered names alone, and std::sort is not stable, so names that
  // differ only in case keep no set order among themselves.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return names;
}

std::optional<FileStamp> StdFileSystem::Stamp(const std::string& path) {
  std::error_code error;
  const fs::path host = HostPath(path);
  // A folder or a missing path gives nothing, and the size and time must both be read without
  // error.
  if (!fs::is_regular_file(host, error)) return std::nullopt;
  const auto size = fs::file_size(host, error);
  const auto written = fs::last_write_time(host, error);
  if (error) return std::nullopt;
  return FileStamp{size, ToTimestamp(written)};
}

bool StdFileSystem::IsHeldOpen(const std::string&) {
  // Files here are never locked against writing; only the tests' stand-ins hold files.
  return false;
}

std::unique_ptr<FolderWatch> StdFileSystem::WatchFolder(const std::string& folder) {
  return std::make_unique<MtimeFolderWatch>(HostPath(folder));
}

std::optional<Timestamp> StdFileSystem::LastWriteTime(const std::string& path) {
  std::error_code error;
  const auto when = fs::last_write_time(HostPath(path), error);
  if (error) return std::nullopt;
  return ToTimestamp(when);
}

FileStatus StdFileSystem::OpenForReading(const std::string& path,
                                         std::unique_ptr<ByteReader>& reader) {
  // The reader is cleared first, so every failure leaves it empty.
  reader.reset();
  std::error_code error;
  // Folder and missing file are told apart before opening, because a failed ifstream reports
  // neither case.
  if (fs::is_directory(HostPath(path), error)) return FileStatus::kFailed;
  if (!fs::exists(HostPath(path), error)) return FileStatus::kNotFound;
  auto stream = std::make_unique<std::ifstream>(HostPath(path), std::ios::binary);
  if (!*stream) return FileStatus::kFailed;
  reader = std::make_unique<StdByteReader>(std::move(stream));
  return FileStatus::kOk;
}

// The data is written and flushed to path plus ".new", and only then renamed over the target,
// which rename replaces. On any failure the temporary file is removed.
FileStatus StdFileSystem::WriteWhole(const std::string& path, std::string_view bytes) {
  const fs::path target = HostPath(path);
  fs::path temporary = target;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return FileStatus::kFailed;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return FileStatus::kFailed;
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    // The removal reuses error, and its result does not change the answer.
    fs::remove(temporary, error);
    return FileStatus::kFailed;
  }
  return FileStatus::kOk;
}

FileStatus StdFileSystem::Append(const std::string& path, std::string_view bytes) {
  std::error_code error;
  if (fs::is_directory(HostPath(path), error)) return FileStatus::kFailed;
  // ios::app creates a missing file and writes every block at its end.
  std::ofstream out(HostPath(path), std::ios::binary | std::ios::app);
  if (!out) return FileStatus::kFailed;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return out ? FileStatus::kOk : FileStatus::kFailed;
}

FileStatus StdFileSystem::ReadTail(const std::string& path, std::size_t count, std::string& tail) {
  tail.clear();
  std::error_code error;
  if (fs::is_directory(HostPath(path), error)) return FileStatus::kFailed;
  if (!fs::exists(HostPath(path), error)) return FileStatus::kNotFound;
  // Opened at the end, so tellg gives the size without reading. Example: with a 100-byte file and
  // count 30, it seeks to 70 and reads 30 bytes; with count 500 it reads all 100.
  std::ifstream in(HostPath(path), std::ios::binary | std::ios::ate);
  if (!in) return FileStatus::kFailed;
  const std::streamoff size = in.tellg();
  if (size < 0) return FileStatus::kFailed;
  const std::streamoff wanted = std::min<std::streamoff>(size, static_cast<std::streamoff>(count));
  tail.resize(static_cast<std::size_t>(wanted));
  if (!in.seekg(size - wanted) || !in.read(tail.data(), wanted)) return FileStatus::kFailed;
  return FileStatus::kOk;
}

FileStatus StdFileSystem::CreateEmpty(const std::string& path) {
  // trunc empties an existing file as well as creating a missing one.
  std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
  return out ? FileStatus::kOk : FileStatus::kFailed;
}

FileStatus StdFileSystem::Delete(const std::string& path) {
  std::error_code error;
  const fs::path host = HostPath(path);
  if (!fs::exists(host, error)) return FileStatus::kNotFound;
  // remove returning false, with nothing removed, also counts as a failure.
  return fs::remove(host, error) && !error ? FileStatus::kOk : FileStatus::kFailed;
}

FileStatus StdFileSystem::Copy(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::exists(HostPath(from), error)) return FileStatus::kNotFound;
  // libstdc++ on Windows has no inode numbers to tell two files apart and so refuses to overwrite
  // any target: a target that is another file goes first.
  if (fs::exists(HostPath(to), error) && !fs::equivalent(HostPath(from), HostPath(to), error) &&
      !error) {
    fs::remove(HostPath(to), error);
  }
  // When both paths name the same file, nothing was removed above and copy_file reports an error,
  // so the answer is kFailed.
  fs::copy_file(HostPath(from), HostPath(to), fs::copy_options::overwrite_existing, error);
  return error ? FileStatus::kFailed : FileStatus::kOk;
}

bool StdFileSystem::Exists(const std::string& path) {
  std::error_code error;
  // Only regular files count, so a folder of that name gives false.
  return fs::is_regular_file(HostPath(path), error);
}

}  // namespace krumel
