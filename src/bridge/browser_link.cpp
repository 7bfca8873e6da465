/*
 * Carries native-messaging traffic over the process's standard handles. ReadAll pulls raw chunks
 * from input and passes them to a FrameDecoder, which hands messages to the callback. Write
 * encodes one frame and pushes it out whole under a mutex, so bytes from writers on different
 * threads never interleave.
 */
#include "bridge/browser_link.h"

#include <string>

#include "cookies/live/live_message.h"
#include "cookies/live/message_frames.h"

namespace krumel {

BrowserLink::BrowserLink()
    : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE)) {}

void BrowserLink::ReadAll(const std::function<bool(std::string_view)>& on_message) {
  // The decoder is made once, outside the loop, so whatever it keeps between Feed calls lasts
  // across reads.
  FrameDecoder frames(kMaxMessageBytes);
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(input_, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) ||
        read == 0)
      return;
    if (!frames.Feed(std::string_view(buffer.data(), read), on_message)) return;
  }
}

bool BrowserLink::Write(std::string_view message) {
  const std::string frame = EncodeFrame(message);
  std::lock_guard lock(write_mutex_);
  std::string_view rest = frame;
  // WriteFile may take fewer bytes than it was given, so the loop sends the rest. A zero count
  // counts as failure, so the loop cannot spin.
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteFile(output_, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
        written == 0)
      return false;
    rest.remove_prefix(written);
  }
  return true;
}

}  // namespace krumel
