#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_source.h"
#include "platform/file_system.h"

namespace krumel {

// The cookie files of the cookie folder as rows: one row per file of the listing `File1`, named
// after the file, with the provider its cookie text names and its last-write time.
//
// What a file gave is kept with the size and write time it had, and a file is read again only
// when its name is new or its size or write time changed, so a rebuild costs a listing plus the
// files that changed.
class CookieFolderSource final : public CookieSource {
 public:
  CookieFolderSource(FileSystem& files, CookieFiles& File1) : files_(files), File1_(File1) {}

  void Refresh() override;
  void RefreshIfChanged() override;
  // Takes the listing `File1` made when it was pointed at the folder, brought up to date by the
  // watch: the start lists the folder once.
  void RefreshForFill() override;
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return rows_version_; }
  // The folder is one origin, key "".
  std::vector<RowGroup> Groups() const override { return {RowGroup{"", 0, rows_.size(), true}}; }
  // The files of the listing, also one that went away before it could be read.
  std::size_t Count() const override { return File1_.Count(); }
  // Deletes every file of the listing as last refreshed that is not protected, and takes what
  // went (or was gone already) out of the listing and the rows; a file that cannot be deleted is
  // left to the next sweep.
  SweepResult DeleteUnprotected(const ProtectedList& protected_list) override;
  // The cookie text of the file of that name in the cookie folder.
  std::optional<std::string> ContentOf(std::string_view row_name) override;

 private:
  void UpdateRows();

  FileSystem& files_;
  CookieFiles& File1_;
  std::vector<SourceRow> rows_;
  // For each row, the size and write time its file had when it was read; none when it could not
  // be read, so that it is tried again.
  std::vector<std::optional<FileStamp>> read_stamps_;
  std::uint64_t rows_version_ = 0;
};

}  // namespace krumel
