#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

namespace krumel {

inline constexpr wchar_t kTrayTip[] = L"Vazudor";
inline constexpr UINT kTrayIconId = 1;

// The program's icon in the notification area. Its mouse messages arrive at the target window as
// the callback message, the mouse message in the low word of lParam. The icon goes away with this
// object, so no ended program leaves a dead icon behind.
class TrayIcon {
 public:
  TrayIcon(HWND target, UINT callback_message, HICON icon);
  ~TrayIcon() { Remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // `AddTrayIcon`. A program without a tray runs on without the icon, so callers may ignore the
  // outcome.
  bool Add();
  void Remove();
  bool Added() const { return added_; }

  // Puts the icon back when Explorer has restarted and the taskbar is new. True when `message`
  // was that announcement.
  bool HandleTaskbarCreated(UINT message);

  static std::int32_t MouseMessageOf(LPARAM lparam) {
    return static_cast<std::int32_t>(LOWORD(lparam));
  }

 private:
  NOTIFYICONDATAW Record() const;

  HWND target_;
  UINT callback_message_;
  HICON icon_;
  UINT taskbar_created_;
  bool added_ = false;
};

}  // namespace krumel
