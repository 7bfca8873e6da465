#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_system_stubs.h"

namespace krumel::fuzz {

// Files held in memory, by their full path, for checks that run many inputs a second. A file is
// read in pieces of `piece` bytes at most, so that a check can make a reader's buffer end at any
// byte of the input. Whatever it does not hold does not exist, and what it does not override
// fails.
class MemoryFiles final : public testing::NoFiles {
 public:
  void Put(const std::string& path, std::string_view bytes) { files_[path] = std::string(bytes); }
  const std::string* Find(const std::string& path) const;
  void ReadInPieces(std::size_t piece) { piece_ = piece; }

  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  std::optional<Timestamp> LastWriteTime(const std::string& path) override;
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override;
  FileStatus WriteWhole(const std::string& path, std::string_view bytes) override;
  FileStatus Append(const std::string& path, std::string_view bytes) override;
  FileStatus ReadTail(const std::string& path, std::size_t count, std::string& tail) override;
  FileStatus CreateEmpty(const std::string& path) override;
  FileStatus Delete(const std::string& path) override;
  bool Exists(const std::string& path) override { return files_.contains(path); }

 private:
  std::map<std::string, std::string> files_;
  std::size_t piece_ = 64 * 1024;
};

}  // namespace krumel::fuzz
