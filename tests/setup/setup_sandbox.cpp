/*
 * Builds a throwaway install environment for one test and gives tests small file, shortcut and
 * registry helpers. The constructor makes a temp folder holding a "dist" folder of program files
 * plus the per-user folders, and a registry subtree under HKEY_CURRENT_USER below which all three
 * setup keys lie. Its name comes from the process id and a counter, so sandboxes in one process or
 * in parallel processes don't share a folder or key. Snapshot turns both the folder tree and the
 * registry subtree into one ordered map, so two snapshots compare with a plain equality. The
 * destructor removes both again.
 */
#include "setup_sandbox.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/bridge_registration.h"
#include "setup/uninstall_entry.h"

namespace krumel::setup::testing {
namespace {

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  // GetTempPathW returns the length without the terminator, so the string is cut to exactly that
  // length; on failure the length is 0 and the result is empty.
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
  return std::wstring(temp, length);
}

// Values as type and raw bytes, read without the setup's own registry code.
void SnapshotKey(const std::wstring& path, const std::wstring& shown,
                 std::map<std::wstring, std::string>& out) {
  RegistryKey key;
  // A key that doesn't exist adds no entry at all, so a key the setup removed simply drops out of
  // the snapshot.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
    return;
  }
  // The "<key>" marker records the key itself, so an empty key left behind still differs from one
  // that is gone; the "reg:" prefix keeps registry entries apart from file paths.
  out[L"reg:" + shown] = "<key>";
  // Names are read into 256 characters and data into 4096 bytes; enumeration ends at the first
  // index for which RegEnumValueW does not return ERROR_SUCCESS.
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = static_cast<DWORD>(std::size(name));
    DWORD type = 0;
    BYTE data[4096];
    DWORD size = sizeof data;
    if (RegEnumValueW(key.get(), index, name, &length, nullptr, &type, data, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    // Example: value "first" = "1" in the sandbox's Krumel\Startup key becomes
    // "reg:\Krumel\Startup@first" → "1:" followed by the 4 UTF-16 bytes of "1" and its terminator,
    // REG_SZ being type 1.
    out[L"reg:" + shown + L"@" + name] =
        std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data), size);
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = static_cast<DWORD>(std::size(name));
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // The full path opens the subkey; the shown path stays relative to the sandbox key, so
    // snapshots don't depend on the id.
    SnapshotKey(path + L"\\" + name, shown + L"\\" + name, out);
  }
}

}  // namespace

SetupSandbox::SetupSandbox() {
  static std::atomic<int> counter{0};
  // Example: the second sandbox in process 1234 gets the id "1234-2".
  const std::wstring id =
      std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  root_ = JoinPath(TempFolder(), L"krumel-setup-test-" + id);
  // Clears a folder left by an earlier run that had the same id before building afresh.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  source_dir_ = JoinPath(root_, L"dist");
  std::filesystem::create_directories(source_dir_);
  WriteFileText(JoinPath(source_dir_, L"Krumel.exe"), "MZ program, new");
  WriteFileText(JoinPath(source_dir_, L"Lizenz.txt"), "Nutzungsbedingungen\r\n");
  WriteFileText(JoinPath(source_dir_, L"del.wav"), std::string(3000, 'w'));
  WriteFileText(JoinPath(source_dir_, L"KrumelSetup.exe"), "MZ setup");
  WriteFileText(JoinPath(source_dir_, L"KrumelBridge.exe"), "MZ bridge");
  WriteFileText(JoinPath(source_dir_, L"Krumel-Firefox.xpi"), "PK xpi");
  std::filesystem::create_directories(JoinPath(source_dir_, L"Browser-Erweiterung\\icons"));
  WriteFileText(JoinPath(source_dir_, L"Browser-Erweiterung\\manifest.json"), "{}");
  WriteFileText(JoinPath(source_dir_, L"Browser-Erweiterung\\icons\\16.png"), "png");

  // The per-user program files folder does not exist yet: the install makes it.
  paths_.install_dir = JoinPath(root_, L"LocalAppData\\Programs\\Krumel");
  paths_.programs_dir = JoinPath(root_, L"Start Menu\\Programs");
  paths_.startup_dir = JoinPath(paths_.programs_dir, L"Startup");
  paths_.documents_dir = JoinPath(root_, L"Documents");
  // The start-up folder lies inside the Programs folder, so this creates both; the install
  // folder's parents stay absent.
  for (const auto& folder : {paths_.startup_dir, paths_.documents_dir}) {
    std::filesystem::create_directories(folder);
  }
  registry_root_ = L"Software\\KrumelSetupTests\\" + id;
  paths_.uninstall_key = registry_root_ + L"\\Uninstall\\Krumel";
  paths_.settings_key = registry_root_ + L"\\Krumel";
  paths_.software_key = registry_root_ + L"\\Software";
  // Removes any registry leftovers from a run with the same id.
  DeleteRegistryTree(registry_root_);
  // The control panel's list exists on every system; only the entry itself is the setup's.
  RegistryKey parent;
  // The handle is only needed to create the key; the snapshot then holds "reg:\Uninstall" as
  // "<key>", so removing the entry has to leave this parent.
  RegCreateKeyExW(HKEY_CURRENT_USER, (registry_root_ + L"\\Uninstall").c_str(), 0, nullptr, 0,
                  KEY_READ, nullptr, parent.receive(), nullptr);
  // So are the browsers' keys for their hosts, on a system with these browsers.
  for (const HostKey& key : kHostKeys) {
    RegistryKey hosts;
    // FolderOf gives the parent of each browser's host key, so only the leaf key is the setup's to
    // write and to remove.
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    FolderOf(JoinPath(paths_.software_key, ToWide(key.below_software))).c_str(), 0,
                    nullptr, 0, KEY_READ, nullptr, hosts.receive(), nullptr);
  }
}

SetupSandbox::~SetupSandbox() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal, such as a file still open, from throwing out
  // of the destructor.
  std::filesystem::remove_all(root_, ignored);
  DeleteRegistryTree(registry_root_);
  // RegDeleteKeyW does not delete a key that still has subkeys, so the shared parent goes only
  // once no other sandbox key remains below it.
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KrumelSetupTests");
}

std::map<std::wstring, std::string> SetupSandbox::Snapshot() const {
  std::map<std::wstring, std::string> out;
  // The map's ordering makes equal trees give equal maps; a missing root makes the iterator throw.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::wstring relative = entry.path().lexically_relative(root_).wstring();
    out[relative] = entry.is_directory() ? "<folder>" : ReadFileText(entry.path().wstring());
  }
  SnapshotKey(registry_root_, L"", out);
  return out;
}

void WriteFileText(const std::wstring& path, const std::string& text) {
  // Binary mode writes the bytes exactly, with "\r\n" left unchanged.
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file << text;
}

std::string ReadFileText(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  // A missing file yields an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Exists(const std::wstring& path) {
  // True for files and folders alike.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ShortcutTarget ReadShortcut(const std::wstring& link) {
  ShortcutTarget target;
  IShellLinkW* shell_link = nullptr;
  // Needs COM on the calling thread; if creation fails, every field stays empty.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell_link)))) {
    return target;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
      wchar_t text[MAX_PATH * 2] = {};
      // GetPath is compared with S_OK because it returns S_FALSE when the link has no path;
      // SLGP_RAWPATH gives the path as stored, without expanding variables.
      if (shell_link->GetPath(text, static_cast<int>(std::size(text)), nullptr, SLGP_RAWPATH) ==
          S_OK) {
        target.path = text;
      }
      if (SUCCEEDED(shell_link->GetWorkingDirectory(text, static_cast<int>(std::size(text))))) {
        target.working_folder = text;
      }
      int index = 0;
      if (SUCCEEDED(shell_link->GetIconLocation(text, static_cast<int>(std::size(text)), &index))) {
        target.icon_file = text;
      }
    }
    file->Release();
  }
  shell_link->Release();
  return target;
}

std::wstring ReadText(const std::wstring& key, const wchar_t* name) {
  wchar_t text[2048];
  // The size is in bytes. A value that is missing, is not REG_SZ or does not fit the buffer all
  // give "<missing>".
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return L"<missing>";
  }
  return text;
}

long long ReadNumber(const std::wstring& key, const wchar_t* name) {
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &number,
                   &size) != ERROR_SUCCESS) {
    // -1 keeps "missing" apart from a stored 0.
    return -1;
  }
  return number;
}

void WriteText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  RegistryKey opened;
  // Creates the key and its parents if needed. Example: "1" is written as 4 bytes, terminator
  // included. Failures are not reported.
  RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                  opened.receive(), nullptr);
  RegSetValueExW(opened.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace krumel::setup::testing
