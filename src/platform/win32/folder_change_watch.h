#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Tells from change notifications whether the names in a folder may have changed. A second
// notification on the parent folder notices the folder itself being removed, renamed or made
// again; then, and whenever a notification fails, the watch is armed anew on whatever folder
// stands at the path now, and until that succeeds every call answers true. So the watch may save
// a listing, but never hides a change.
class FolderChangeWatch final : public FolderWatch {
 public:
  explicit FolderChangeWatch(std::wstring folder);

  bool NamesMayHaveChanged() override;

 private:
  void Arm();

  std::wstring folder_;
  std::wstring parent_;
  ChangeNotificationHandle names_;
  ChangeNotificationHandle parent_names_;
  bool first_call_ = true;
};

}  // namespace krumel
