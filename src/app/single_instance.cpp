#include "app/single_instance.h"

#include <sddl.h>

#include <memory>
#include <vector>

#include "app/window_names.h"

namespace krumel {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct LocalFreer {
  void operator()(wchar_t* text) const { LocalFree(text); }
};

std::wstring UserSid() {
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) return {};
  std::unique_ptr<void, HandleCloser> token(raw_token);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  wchar_t* raw_text = nullptr;
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  if (!ConvertSidToStringSidW(user->User.Sid, &raw_text)) return {};
  std::unique_ptr<wchar_t, LocalFreer> text(raw_text);
  return text.get();
}

std::wstring UserName() {
  wchar_t name[257] = {};
  DWORD size = ARRAYSIZE(name);
  if (!GetUserNameW(name, &size)) return L"unknown";
  // A user name may hold characters that a kernel object name may not.
  std::wstring cleaned = name;
  for (wchar_t& c : cleaned) {
    if (c == L'\\') c = L'_';
  }
  return cleaned;
}

HWND FindSetupDialog() {
  return FindWindowW(nullptr, L"Krumel's SETUP");
}

}  // namespace

std::wstring SingleInstanceMutexName() {
  std::wstring user = UserSid();
  if (user.empty()) user = UserName();
  return L"Local\\Krumel-" + user;
}

SingleInstance::SingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, SingleInstanceMutexName().c_str());
  // Without a mutex there is nothing to go by; the start goes on rather than refusing to run.
  first_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

UINT ShowMainWindowMessage() {
  static const UINT message = RegisterWindowMessageW(L"Krumel-ShowMainWindow");
  return message;
}

bool BringRunningInstanceToFront() {
  if (HWND main = FindWindowW(kMainWindowClass, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    // This start has the user's foreground right; hand it on so the running one may take it.
    AllowSetForegroundWindow(process);
    PostMessageW(main, ShowMainWindowMessage(), 0, 0);
    return true;
  }
  if (HWND setup = FindSetupDialog()) {
    if (IsIconic(setup)) ShowWindow(setup, SW_RESTORE);
    SetForegroundWindow(setup);
    return true;
  }
  return false;
}

}  // namespace krumel
