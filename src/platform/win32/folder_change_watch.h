#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/win32/directory_change_reader.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Tells from the folder's change records which files in a folder changed (ReadDirectoryChangesW:
// names added, removed or renamed; with Reports::kNamesAndWrites also files written). Each call
// also looks at the folder's identity, and a second notification on the parent folder notices
// folders renamed or made there: when the folder at the path is gone or another one, or a
// notification fails, the watch lets go of the old folder (a removed folder stays until its last
// handle is closed, and no new one can be made at its path until then) and is armed anew on
// whatever folder stands at the path now; until that succeeds every call answers true
// ("everything"). An overflow of the change records answers "everything" as well. So the watch may
// save a listing, but never hides a change.
class FolderChangeWatch final : public FolderWatch {
 public:
  enum class Reports { kNames, kNamesAndWrites };

  explicit FolderChangeWatch(std::wstring folder, Reports reports = Reports::kNames);

  bool NamesMayHaveChanged() override;
  FolderChanges TakeChanges() override;

 private:
  // Which folder of which volume stands at the path; nothing when none can be opened.
  struct Identity {
    unsigned long volume = 0;
    unsigned long index_high = 0;
    unsigned long index_low = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  static std::optional<Identity> IdentityOf(const std::wstring& folder);

  void Arm();

  std::wstring folder_;
  std::optional<Identity> identity_;
  std::wstring parent_;
  DWORD filter_;
  std::unique_ptr<DirectoryChangeReader> names_;
  ChangeNotificationHandle parent_names_;
  bool first_call_ = true;
};

}  // namespace krumel
