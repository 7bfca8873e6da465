#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/win32/scoped_handle.h"

namespace krumel {

// The bridge's end of the channel to the running Krumel's: a client of its pipe.
class KrumelLink {
 public:
  explicit KrumelLink(std::wstring user_sid);

  // Waits until Krumel's serves the pipe, looking once a second, and connects: only to a pipe
  // that belongs to this user. Returns whether it had to wait.
  bool Connect();
  // Reads messages until the pipe breaks or a message is refused; then the link is closed and
  // must be connected again.
  void ReadAll(const std::function<bool(std::string_view)>& on_message);
  // Writes one message when connected; safe from any thread. False when it went nowhere.
  bool Write(std::string_view message);

 private:
  void Disconnect();

  std::wstring user_sid_;
  std::wstring name_;
  std::mutex mutex_;
  UniqueHandle pipe_;
  UniqueHandle read_done_;
  UniqueHandle write_done_;
};

}  // namespace krumel
