#include "checks/memory_files.h"

#include <algorithm>
#include <span>

namespace krumel::fuzz {
namespace {

// The one write time that every listed, stamped or queried file reports, so two reads of the same
// file always agree.
constexpr Timestamp kWritten{13'400'000'000LL * kTicksPerSecond};

class PieceReader final : public ByteReader {
 public:
  PieceReader(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

  std::optional<std::size_t> Read(std::span<char> buffer) override {
    // The count is capped by three things: the caller's buffer, the piece size and what is left.
    // Once everything has been handed out, `Read` returns 0.
    const std::size_t count = std::min({buffer.size(), piece_, bytes_.size() - position_});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

}  // namespace

const std::string* MemoryFiles::Find(const std::string& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : &found->second;
}

std::vector<FileEntry> MemoryFiles::ListFileEntries(const std::string& folder, const std::string&) {
  std::vector<FileEntry> entries;
  const std::string prefix = folder + "\\";
  for (const auto& [path, bytes] : files_) {
    // Only direct children of the folder are listed. With folder "C:\a", the path "C:\a\b.txt" is
    // listed as "b.txt", but "C:\a\s\c.txt" is skipped because another backslash follows the
    // prefix.
    if (!path.starts_with(prefix) || path.find('\\', prefix.size()) != std::string::npos) continue;
    entries.push_back({path.substr(prefix.size()), {bytes.size(), kWritten}});
  }
  return entries;
}

std::optional<FileStamp> MemoryFiles::Stamp(const std::string& path) {
  const std::string* bytes = Find(path);
  if (bytes == nullptr) return std::nullopt;
  return FileStamp{bytes->size(), kWritten};
}

std::optional<Timestamp> MemoryFiles::LastWriteTime(const std::string& path) {
  if (!Exists(path)) return std::nullopt;
  return kWritten;
}

FileStatus MemoryFiles::OpenForReading(const std::string& path,
                                       std::unique_ptr<ByteReader>& reader) {
  const std::string* bytes = Find(path);
  if (bytes == nullptr) return FileStatus::kNotFound;
  // The reader gets its own copy of the bytes, so a later `Put` does not change a read in
  // progress. A piece size of 0 is raised to 1, so reads still move forward.
  reader = std::make_unique<PieceReader>(*bytes, std::max<std::size_t>(piece_, 1));
  return FileStatus::kOk;
}

FileStatus MemoryFiles::WriteWhole(const std::string& path, std::string_view bytes) {
  Put(path, bytes);
  return FileStatus::kOk;
}

FileStatus MemoryFiles::Append(const std::string& path, std::string_view bytes) {
  // `operator[]` creates a missing file as empty before appending, so appending to a new path acts
  // like writing it whole.
  files_[path].append(bytes);
  return FileStatus::kOk;
}

FileStatus MemoryFiles::ReadTail(const std::string& path, std::size_t count, std::string& tail) {
  const std::string* file = Find(path);
  if (file == nullptr) return FileStatus::kNotFound;
  // A count larger than the file yields the whole file. For a 10-byte file and a count of 4, this
  // takes `substr(6)`, the last 4 bytes.
  tail = file->substr(file->size() - std::min(count, file->size()));
  return FileStatus::kOk;
}

FileStatus MemoryFiles::CreateEmpty(const std::string& path) {
  Put(path, "");
  return FileStatus::kOk;
}

FileStatus MemoryFiles::Delete(const std::string& path) {
  // Deleting a path that is not held reports `kNotFound` and leaves the map as it was.
  return files_.erase(path) > 0 ? FileStatus::kOk : FileStatus::kNotFound;
}

}  // namespace krumel::fuzz
