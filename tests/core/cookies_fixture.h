#pragma once

// A cookie folder on disk with the unit `Selected` wired to stand-ins of the main window's
// controls, and a file system that can be told to fail for chosen files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/selected.h"
#include "fakes.h"
#include "file_system_stubs.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"
#include "settings/program_state.h"

namespace krumel {

// Shows a row readably when a comparison of rows fails.
inline void PrintTo(const CookieRow& row, std::ostream* out) {
  *out << "{" << row.image << ", \"" << row.name << "\", \"" << row.provider << "\", \""
       << row.status << "\", \"" << row.status_id << "\", \"" << row.date << "\"}";
}

}  // namespace krumel

namespace krumel::testing {

// A folder watch whose answer the test decides.
class ScriptedWatch final : public FolderWatch {
 public:
  explicit ScriptedWatch(bool& changed) : changed_(changed) {}
  bool NamesMayHaveChanged() override { return changed_; }

 private:
  bool& changed_;
};

// A folder watch that names files: it reports what the test put into `changes` since it was
// last asked, like the system's change records.
class NamingWatch final : public FolderWatch {
 public:
  explicit NamingWatch(std::shared_ptr<FolderChanges> changes) : changes_(std::move(changes)) {}
  bool NamesMayHaveChanged() override { return !TakeChanges().None(); }
  FolderChanges TakeChanges() override { return std::exchange(*changes_, FolderChanges{}); }

 private:
  std::shared_ptr<FolderChanges> changes_;
};

// Passes everything to the real file system, except what a test tells it to break.
class TroubledFiles final : public ForwardingFiles {
 public:
  explicit TroubledFiles(FileSystem& real) : ForwardingFiles(real), real_(real) {}

  std::set<std::string> failing_opens;    // exist, but cannot be opened
  std::set<std::string> failing_reads;    // open, then fail while being read
  std::set<std::string> vanishing;        // removed by someone else just before being opened
  std::set<std::string> failing_deletes;  // exist, but cannot be deleted
  std::function<void(const std::string&)> on_delete;

  // When set, watches answer from this flag instead of the real folder.
  std::shared_ptr<bool> scripted_change;
  // When set, watches name the files the test puts here instead.
  std::shared_ptr<FolderChanges> named_changes;

  std::vector<std::string> listed_folders;
  std::vector<std::string> looked_up;  // names looked at one by one
  std::vector<std::string> watched_folders;
  std::vector<std::string> opened;
  std::vector<std::string> delete_attempts;

  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override {
    listed_folders.push_back(folder);
    return real_.ListFileEntries(folder, pattern);
  }
  std::optional<FileEntry> ListedEntry(const std::string& folder, const std::string& pattern,
                                       const std::string& name) override {
    looked_up.push_back(name);
    return real_.ListedEntry(folder, pattern, name);
  }
  std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) override {
    watched_folders.push_back(folder);
    if (scripted_change) return std::make_unique<ScriptedWatch>(*scripted_change);
    if (named_changes) return std::make_unique<NamingWatch>(named_changes);
    return real_.WatchFolder(folder);
  }
  std::optional<Timestamp> LastWriteTime(const std::string& path) override {
    return real_.LastWriteTime(path);
  }
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override {
    opened.push_back(path);
    if (vanishing.contains(path)) real_.Delete(path);
    if (failing_opens.contains(path)) {
      reader.reset();
      return FileStatus::kFailed;
    }
    const FileStatus status = real_.OpenForReading(path, reader);
    if (status == FileStatus::kOk && failing_reads.contains(path)) {
      reader = std::make_unique<BrokenReader>();
    }
    return status;
  }
  FileStatus Delete(const std::string& path) override {
    delete_attempts.push_back(path);
    if (on_delete) on_delete(path);
    if (failing_deletes.contains(path)) return FileStatus::kFailed;
    return real_.Delete(path);
  }

 private:
  // Gives a first piece of the file, then a read error.
  class BrokenReader final : public ByteReader {
   public:
    std::optional<std::size_t> Read(std::span<char> buffer) override {
      if (served_) return std::nullopt;
      served_ = true;
      buffer[0] = 'x';
      return 1;
    }

   private:
    bool served_ = false;
  };

  FileSystem& real_;
};

// A row as a list shows it after a fill that others made, known only by its name.
inline CookieRow OnlyNamed(std::string name) {
  CookieRow row;
  row.name = std::move(name);
  return row;
}

// Names the cases of a table by their "what".
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.what;
}

class CookieStoreTest : public ::testing::Test {
 protected:
  CookieStoreTest() { state.CookiePath = folder.Path(); }

  // Writes a cookie file with exactly these bytes.
  void AddCookie(const std::string& name, const std::string& bytes = "SID\nv\nsite.example/\n") {
    std::ofstream out(
        folder.Host() / std::filesystem::path(std::u8string(name.begin(), name.end())),
        std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
  }
  bool OnDisk(const std::string& name) const {
    return std::filesystem::exists(folder.Host() /
                                   std::filesystem::path(std::u8string(name.begin(), name.end())));
  }
  // The path the program uses for a file of the cookie folder.
  std::string PathOf(const std::string& name) const { return JoinPath(folder.Path(), name); }

  void Protect(const std::string& name) {
    list.selected = name;
    selected.ProtectSelected();
  }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (const CookieRow& row : list.rows) names.push_back(row.name);
    return names;
  }

  TempFolder folder;
  StdFileSystem disk;
  TroubledFiles files{disk};
  MemoryStore store;
  ProgramState state;
  FakeDates dates;
  CookieFiles File1{files};
  CookieFolderSource cookie_folder{files, File1};
  FakeListView list;
  FakeStatusLine Text2;
  FakeMessages messages;
  Selected selected{
      SelectedContext{state, store, dates, File1, {&cookie_folder}, list, Text2, messages}};
};

}  // namespace krumel::testing
