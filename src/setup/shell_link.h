#pragma once

#include <windows.h>

#include <objbase.h>

#include <string>

namespace krumel::setup {

struct ShortcutFields {
  std::wstring link_path;  // the ".lnk" file to write
  std::wstring target;
  std::wstring working_folder;
  std::wstring icon_file;
  std::wstring description;
};

// Writes a shortcut through the shell's link interface. The calling thread needs COM.
HRESULT CreateShortcut(const ShortcutFields& shortcut);

// COM for the calling thread, for as long as the object lives.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace krumel::setup
