#pragma once

// Bases for the tests' stand-ins of the file system: each stand-in overrides only what it
// records or breaks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace krumel::testing {

// Passes every call on to another file system.
class ForwardingFiles : public FileSystem {
 public:
  // Keeps only a reference, so the target must outlive this object.
  explicit ForwardingFiles(FileSystem& target) : target_(target) {}

  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override {
    return target_.ListFileEntries(folder, pattern);
  }
  std::vector<std::string> ListFolders(const std::string& folder) override {
    return target_.ListFolders(folder);
  }
  std::optional<FileStamp> Stamp(const std::string& path) override { return target_.Stamp(path); }
  bool IsHeldOpen(const std::string& path) override { return target_.IsHeldOpen(path); }
  std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) override {
    return target_.WatchFolder(folder);
  }
  std::optional<FileEntry> ListedEntry(const std::string& folder, const std::string& pattern,
                                       const std::string& name) override {
    return target_.ListedEntry(folder, pattern, name);
  }
  bool ListedBefore(std::string_view a, std::string_view b) const override {
    return target_.ListedBefore(a, b);
  }
  std::optional<Timestamp> LastWriteTime(const std::string& path) override {
    return target_.LastWriteTime(path);
  }
  // The target fills reader, and its status is returned unchanged, so kNotFound and kFailed both
  // pass through.
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override {
    return target_.OpenForReading(path, reader);
  }
  FileStatus WriteWhole(const std::string& path, std::string_view bytes) override {
    return target_.WriteWhole(path, bytes);
  }
  FileStatus Append(const std::string& path, std::string_view bytes) override {
    return target_.Append(path, bytes);
  }
  FileStatus ReadTail(const std::string& path, std::size_t count, std::string& tail) override {
    return target_.ReadTail(path, count, tail);
  }
  FileStatus CreateEmpty(const std::string& path) override { return target_.CreateEmpty(path); }
  FileStatus Delete(const std::string& path) override { return target_.Delete(path); }
  FileStatus Copy(const std::string& from, const std::string& to) override {
    return target_.Copy(from, to);
  }
  bool Exists(const std::string& path) override { return target_.Exists(path); }

 protected:
  // For subclasses that override a call and then pass it on after recording or checking it.
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

// A file system with no files, where every change fails.
class NoFiles : public FileSystem {
 public:
  // No folder has entries, whatever the pattern.
  std::vector<FileEntry> ListFileEntries(const std::string&, const std::string&) override {
    return {};
  }
  std::vector<std::string> ListFolders(const std::string&) override { return {}; }
  std::optional<FileStamp> Stamp(const std::string&) override { return std::nullopt; }
  bool IsHeldOpen(const std::string&) override { return false; }
  // No watch is given; callers get a null pointer.
  std::unique_ptr<FolderWatch> WatchFolder(const std::string&) override { return nullptr; }
  std::optional<Timestamp> LastWriteTime(const std::string&) override { return std::nullopt; }
  // Fails rather than reporting kNotFound, and leaves reader as it was.
  FileStatus OpenForReading(const std::string&, std::unique_ptr<ByteReader>&) override {
    return FileStatus::kFailed;
  }
  FileStatus WriteWhole(const std::string&, std::string_view) override {
    return FileStatus::kFailed;
  }
  FileStatus Append(const std::string&, std::string_view) override { return FileStatus::kFailed; }
  FileStatus ReadTail(const std::string&, std::size_t, std::string&) override {
    return FileStatus::kFailed;
  }
  FileStatus CreateEmpty(const std::string&) override { return FileStatus::kFailed; }
  // Deleting fails like every other change.
  FileStatus Delete(const std::string&) override { return FileStatus::kFailed; }
  FileStatus Copy(const std::string&, const std::string&) override { return FileStatus::kFailed; }
  bool Exists(const std::string&) override { return false; }
};

}  // namespace krumel::testing
