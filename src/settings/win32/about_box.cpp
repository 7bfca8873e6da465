/*
 * Reads machine registry values and starts the system-information tool, then builds the about box
 * itself. MachineSysInfo adapts GetKeyValue, a file lookup and the caller's start function to
 * SysInfoSystem. StartSysInfo hands that adapter to LaunchSysInfo and turns any exception into the
 * unavailable message. frmAbout creates its controls on load, sends the two link clicks to the
 * navigate service and the system-information button to StartSysInfo with the start_program
 * service.
 */
#include "settings/win32/about_box.h"

#include <cstring>
#include <exception>
#include <utility>

#include "platform/win32/message_box.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "version.h"

namespace krumel {
namespace {

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
// Bytes, not characters: the buffer below holds 512 wchar_t, and a value with more data fails the
// query and reads as missing.
constexpr DWORD kValueBufferBytes = 1024;

// The registry and the file system as the system-information lookup sees them.
class MachineSysInfo final : public SysInfoSystem {
 public:
  explicit MachineSysInfo(const std::function<bool(const std::string&)>& start_program)
      : start_program_(start_program) {}

  ValueRead ReadMachineValue(std::string_view key, std::string_view value,
                             std::string& result) override {
    return GetKeyValue(HKEY_LOCAL_MACHINE, key, value, result);
  }
  bool FileExists(const std::string& path) override {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(ToWide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    // A match that is a folder does not count as a file.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  bool StartProgram(const std::string& path) override {
    // With no start function the program counts as not started.
    return start_program_ && start_program_(path);
  }

 private:
  // A reference to the caller's function; the object is a local of StartSysInfo, so the function
  // it refers to outlives it.
  const std::function<bool(const std::string&)>& start_program_;
};

}  // namespace

ValueRead GetKeyValue(HKEY root, std::string_view key_name, std::string_view value_name,
                      std::string& result) {
  // Reading is all this needs; asking for write rights as well would fail for every user who
  // may not change the machine's keys.
  RegistryKey key;
  if (RegOpenKeyExW(root, ToWide(key_name).c_str(), 0, KEY_QUERY_VALUE, key.receive()) !=
      ERROR_SUCCESS) {
    result.clear();
    return ValueRead::kMissing;
  }
  wchar_t buffer[kValueBufferBytes / sizeof(wchar_t)] = {};
  DWORD type = 0;
  DWORD size = kValueBufferBytes;
  if (RegQueryValueExW(key.get(), ToWide(value_name).c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    result.clear();
    return ValueRead::kMissing;
  }
  // The whole buffer and the byte count that the query returned go to CutValueText; when that
  // gives no text the answer is kNoData and `result` keeps its old content.
  const auto text = CutValueText<wchar_t>(std::wstring_view(buffer, std::size(buffer)), size);
  if (!text) return ValueRead::kNoData;
  if (type == REG_SZ) {
    result = ToUtf8(*text);
  } else if (type == REG_DWORD && size >= sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, buffer, sizeof number);
    result = NumberValueText(number);
  }
  return ValueRead::kFound;
}

void StartSysInfo(const std::function<bool(const std::string&)>& start_program, const Form* owner) {
  bool started = false;
  try {
    MachineSysInfo system(start_program);
    started = LaunchSysInfo(system);
  } catch (const std::exception&) {
    started = false;
  }
  // A false answer and an exception both end here, so the user is told why nothing started.
  if (!started) ShowMessage(kSysInfoUnavailable, MB_OK, {}, owner);
}

frmAbout::frmAbout(AboutServices services)
    : Form(FormOptions{.client_width = 419,
                       .client_height = 275,
                       .border = FormBorder::kFixedDialog,
                       .show_in_taskbar = false}),
      services_(std::move(services)) {}

void frmAbout::Form_Load() {
  SetCaption(std::string("About ") + std::string(kProgramTitle));
  // The buttons first: they are the only controls that take the focus, "OK" before the other.
  cmdOK.Create(*this, {.caption = "OK",
                       .rect = {328, 216, 84, 23},
                       .on_click = [this] { cmdOK_Click(); },
                       .is_default = true,
                       .is_cancel = true});
  cmdSysInfo.Create(*this, {.caption = "&System Info...",
                            .rect = {328, 248, 83, 23},
                            .on_click = [this] { cmdSysInfo_Click(); }});
  picIcon.Create(*this, {.rect = {16, 16, 32, 32}, .icon_id = IDI_MAIN, .icon_size = 32});
  lblTitle.Create(*this, {.caption = "Krumel's ",
                          .rect = {70, 16, 259, 32},
                          .color = kLinkBlue,
                          .font = {.points = 18, .bold = true, .underline = true},
                          .word_wrap = false});
  // The frame caption is built from the version numbers compiled into the program.
  Frame1.Create(*this, {.caption = AboutFrameCaption(KRUMEL_VERSION_MAJOR, KRUMEL_VERSION_MINOR,
                                                     KRUMEL_VERSION_REVISION),
                        .rect = {16, 56, 393, 97}});
  lblDescription.Create(*this, {.caption = "", .rect = {8, 24, 371, 62}, .frame = &Frame1});
  // One-line labels are cut at their right edge rather than wrapped into a hidden second line.
  Label5.Create(*this, {.caption = "Krumel's  für Win9x, Me, NT4, 2000 and XP",
                        .rect = {16, 160, 281, 17},
                        .word_wrap = false});
  lblDisclaimer.Create(*this,
                       {.caption = "© 2026 die Krumel's-Entwickler", .rect = {16, 176, 250, 23}});
  lblLicenseTo.Create(*this, {.caption = "", .rect = {16, 192, 305, 17}, .font = kArial8});
  Label4.Create(*this,
                {.caption = "E-mail an Autor:", .rect = {16, 224, 89, 17}, .word_wrap = false});
  Label2.Create(*this, {.caption = std::string(kContactAddress),
                        .rect = {96, 224, 129, 17},
                        .color = kLinkBlue,
                        .font = {.underline = true},
                        .word_wrap = false,
                        .on_click = [this] { Label2_Click(); }});
  Label6.Create(*this,
                {.caption = "Updates hier: ", .rect = {16, 248, 73, 17}, .word_wrap = false});
  Label7.Create(*this, {.caption = std::string(kHomePage),
                        .rect = {96, 248, 137, 17},
                        .color = kLinkBlue,
                        .word_wrap = false,
                        .on_click = [this] { Label7_Click(); }});
}

void frmAbout::cmdOK_Click() {
  // This button is both the default and the cancel button, so Enter and Escape also close the box
  // here.
  Unload();
}

void frmAbout::cmdSysInfo_Click() {
  // The form is passed as owner of the message shown when no tool can be started.
  StartSysInfo(services_.start_program, this);
}

void frmAbout::Label2_Click() {
  // The mail target comes from MailLink, not from the label's caption.
  services_.navigate(MailLink());
}

void frmAbout::Label7_Click() {
  services_.navigate(std::string(kHomePage));
}

}  // namespace krumel
