#include "settings/win32/browser_folders_win32.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

struct TaskMemoryFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* raw = nullptr;
  // The shell allocates the text even when it fails, so it is owned either way.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  const std::unique_ptr<wchar_t, TaskMemoryFree> path(raw);
  if (FAILED(result) || !path) return {};
  return ToUtf8(path.get());
}

}  // namespace

BrowserFolders LookUpBrowserFolders() {
  return {.local_app_data = KnownFolder(FOLDERID_LocalAppData),
          .app_data = KnownFolder(FOLDERID_RoamingAppData)};
}

}  // namespace krumel
