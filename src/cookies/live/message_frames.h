#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace krumel {

// Native messaging's framing, used on the channel to Krumel's as well: each message is a 32-bit
// length in the machine's byte order (little-endian on every Windows machine), then that many
// bytes.
std::string EncodeFrame(std::string_view message);

// Cuts a stream of bytes into messages. It holds at most one message's bytes, so a sender cannot
// make it grow beyond the limit.
class FrameDecoder {
 public:
  explicit FrameDecoder(std::size_t max_message_bytes) : max_(max_message_bytes) {}

  // Takes the next bytes and hands each complete message to `on_message`, which returns whether
  // the stream may go on. False once a length beyond the limit came or `on_message` refused one;
  // the decoder then takes nothing more.
  bool Feed(std::string_view bytes, const std::function<bool(std::string_view)>& on_message);
  // Whether a message has begun and not yet ended: a stream that ends now was cut short.
  bool InMessage() const { return !buffer_.empty(); }

 private:
  std::size_t max_;
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace krumel
