/*
 * Writes a shortcut file: the shell's link object is created through COM, given its target,
 * working folder, icon and description, and then saved through its file interface. Each interface
 * pointer sits in a small owner that releases it when it leaves scope, so every early return on a
 * failed HRESULT still frees what was obtained.
 */
#include "setup/shell_link.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace krumel::setup {
namespace {

// Releases a COM interface pointer.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface* operator->() const { return pointer_; }
  // Serves as the out parameter of a creation or query call. A pointer that is already held would
  // be overwritten without being released.
  void** receive() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace

HRESULT CreateShortcut(const ShortcutFields& shortcut) {
  ComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    link.receive());
  if (FAILED(result)) return result;
  if (FAILED(result = link->SetPath(shortcut.target.c_str()))) return result;
  if (FAILED(result = link->SetWorkingDirectory(shortcut.working_folder.c_str()))) return result;
  if (FAILED(result = link->SetIconLocation(shortcut.icon_file.c_str(), 0))) return result;
  if (FAILED(result = link->SetDescription(shortcut.description.c_str()))) return result;
  ComPtr<IPersistFile> file;
  if (FAILED(result = link->QueryInterface(IID_IPersistFile, file.receive()))) return result;
  // TRUE makes the saved file the link object's current file.
  return file->Save(shortcut.link_path.c_str(), TRUE);
}

}  // namespace krumel::setup
