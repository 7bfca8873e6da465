/*
 * Adds and removes one notification icon. Add and Remove both use the record from Record, and
 * `added_` tracks whether the shell holds it. HandleTaskbarCreated adds the icon again when the
 * taskbar announces itself.
 */
#include "app/tray_icon.h"

#include <cwchar>

namespace krumel {

TrayIcon::TrayIcon(HWND target, UINT callback_message, HICON icon)
    : target_(target),
      callback_message_(callback_message),
      icon_(icon),
      taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")) {}

NOTIFYICONDATAW TrayIcon::Record() const {
  NOTIFYICONDATAW record = {};
  record.cbSize = sizeof(record);
  record.hWnd = target_;
  record.uID = kTrayIconId;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = callback_message_;
  record.hIcon = icon_;
  // At most size minus one characters are copied; the zeroed record keeps the last one as
  // terminator.
  std::wcsncpy(record.szTip, kTrayTip, ARRAYSIZE(record.szTip) - 1);
  return record;
}

bool TrayIcon::Add() {
  NOTIFYICONDATAW record = Record();
  added_ = Shell_NotifyIconW(NIM_ADD, &record) != FALSE;
  return added_;
}

void TrayIcon::Remove() {
  // Remove may run from the end hook and again from the destructor; the second call does nothing.
  if (!added_) return;
  NOTIFYICONDATAW record = Record();
  Shell_NotifyIconW(NIM_DELETE, &record);
  added_ = false;
}

bool TrayIcon::HandleTaskbarCreated(UINT message) {
  // RegisterWindowMessageW gives 0 when it fails; then no message is taken for the announcement.
  if (message != taskbar_created_ || taskbar_created_ == 0) return false;
  // The new taskbar knows no icons; the old record is gone with the old one.
  added_ = false;
  Add();
  return true;
}

}  // namespace krumel
