#pragma once

#include <windows.h>

#include <string>

namespace krumel {

// One Krumel's per user and session: the first start holds a named mutex for its whole life.
class SingleInstance {
 public:
  // Tries to become the running Krumel's of this user.
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another Krumel's of this user already runs.
  bool IsFirst() const { return first_; }

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = true;
};

// "Local\Krumel-" and the user's SID (the user name when the SID cannot be read): the session's
// namespace keeps other sessions apart, the SID other users started in the same session.
std::wstring SingleInstanceMutexName();

// The message the main window answers by showing itself and coming to the front.
UINT ShowMainWindowMessage();

// Brings the running Krumel's to the front: its main window when it has one (shown again if it
// was hidden in the tray), else its setup dialog. False when neither was found.
bool BringRunningInstanceToFront();

}  // namespace krumel
