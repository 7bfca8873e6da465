/*
 * Writes and reads length-prefixed frames. EncodeFrame puts the message's size as four bytes,
 * lowest first, before the message's bytes. FrameDecoder::Feed gathers bytes across calls in one
 * buffer until a whole frame is there, hands its body on and clears the buffer. A length over the
 * limit, or a message that is refused, stops the decoder for good.
 */
#include "cookies/live/message_frames.h"

#include <algorithm>
#include <cstdint>

namespace krumel {
namespace {

constexpr std::size_t kLengthBytes = 4;

// Reads the first four bytes lowest first: bytes 05 01 00 00 give 5 + 256 = 261. The caller must
// hold at least four bytes.
std::uint32_t LengthAt(std::string_view bytes) {
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < kLengthBytes; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return length;
}

}  // namespace

std::string EncodeFrame(std::string_view message) {
  std::string frame(kLengthBytes, '\0');
  const auto length = static_cast<std::uint32_t>(message.size());
  for (std::size_t i = 0; i < kLengthBytes; ++i) frame[i] = static_cast<char>(length >> (8 * i));
  frame += message;
  return frame;
}

bool FrameDecoder::Feed(std::string_view bytes,
                        const std::function<bool(std::string_view)>& on_message) {
  while (!broken_ && !bytes.empty()) {
    // Takes the length first, then exactly the message's bytes: never more than one message.
    std::size_t wanted = kLengthBytes;
    // The limit is checked as soon as the length is known, before any body byte is taken, so an
    // oversized frame never grows the buffer.
    if (buffer_.size() >= kLengthBytes) {
      const std::uint32_t length = LengthAt(buffer_);
      if (length > max_) {
        broken_ = true;
        break;
      }
      wanted = kLengthBytes + length;
    }
    // Takes no more than the current frame still needs. With 2 bytes buffered, 4 wanted and 10
    // offered, it takes 2, and the other 8 wait for the next pass.
    const std::size_t take = std::min(wanted - buffer_.size(), bytes.size());
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (buffer_.size() < kLengthBytes) continue;
    const std::uint32_t length = LengthAt(buffer_);
    if (length > max_) {
      broken_ = true;
      break;
    }
    // A frame whose body is incomplete stays in buffer_ until a later Feed brings the rest.
    if (buffer_.size() < kLengthBytes + length) continue;
    // The view points into buffer_ and holds only during the call, since the buffer is cleared
    // right after.
    const bool go_on = on_message(std::string_view(buffer_).substr(kLengthBytes));
    buffer_.clear();
    if (!go_on) broken_ = true;
  }
  return !broken_;
}

}  // namespace krumel
