#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string_view>

namespace krumel {

// Native messaging with the browser on standard input and output: each message a 32-bit length
// and that many bytes of JSON.
class BrowserLink {
 public:
  BrowserLink();

  // Reads messages until the browser closes the input or sends something malformed; hands each
  // to `on_message`, which returns whether to go on. Returns when the link ends.
  void ReadAll(const std::function<bool(std::string_view)>& on_message);
  // Writes one message; safe from any thread. False when the browser is gone.
  bool Write(std::string_view message);

 private:
  HANDLE input_;
  HANDLE output_;
  std::mutex write_mutex_;
};

}  // namespace krumel
