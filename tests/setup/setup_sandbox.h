#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "setup/installer.h"
#include "setup/setup_paths.h"
#include "setup/shell_link.h"
#include "setup/uninstaller.h"

namespace krumel::setup::testing {

// Everything a test install touches, in a folder and a registry key of its own: the program's
// files to install from ("dist", with the bridge and the extension), the per-user program files
// (made by the install), and the Programs, start-up and Documents folders. Removed again when the
// test ends.
class SetupSandbox {
 public:
  SetupSandbox();
  ~SetupSandbox();
  SetupSandbox(const SetupSandbox&) = delete;
  SetupSandbox& operator=(const SetupSandbox&) = delete;

  const std::wstring& root() const { return root_; }
  const SetupPaths& paths() const { return paths_; }
  SetupPaths& paths() { return paths_; }
  std::wstring source_dir() const { return source_dir_; }
  std::wstring setup_exe() const { return JoinPath(source_dir_, L"KrumelSetup.exe"); }
  InstallRequest request() const { return {paths_, source_dir_, setup_exe()}; }
  std::wstring installed(const wchar_t* name) const { return JoinPath(paths_.install_dir, name); }
  std::wstring programs_link() const { return JoinPath(paths_.programs_dir, L"Krumel's.lnk"); }
  // The browsers' key that names the bridge's manifest, below the test's own "Software" key.
  std::wstring host_key(const wchar_t* below_software) const {
    return JoinPath(paths_.software_key, below_software);
  }
  std::wstring startup_link() const { return JoinPath(paths_.startup_dir, L"Krumel's.lnk"); }

  // Every file and folder below the root with its contents, and every value below the test's
  // registry key: what "nothing changed" compares.
  std::map<std::wstring, std::string> Snapshot() const;

 private:
  ComScope com_;
  std::wstring root_;
  std::wstring source_dir_;
  std::wstring registry_root_;
  SetupPaths paths_;
};

void WriteFileText(const std::wstring& path, const std::string& text);
std::string ReadFileText(const std::wstring& path);
bool Exists(const std::wstring& path);

// Where a shortcut leads, read back through the shell's link interface.
struct ShortcutTarget {
  std::wstring path;
  std::wstring working_folder;
  std::wstring icon_file;
};
ShortcutTarget ReadShortcut(const std::wstring& link);

// A REG_SZ value of a key below HKEY_CURRENT_USER; "<missing>" when there is none.
std::wstring ReadText(const std::wstring& key, const wchar_t* name);
// A REG_DWORD value; -1 when there is none.
long long ReadNumber(const std::wstring& key, const wchar_t* name);
void WriteText(const std::wstring& key, const wchar_t* name, const std::wstring& value);

}  // namespace krumel::setup::testing
