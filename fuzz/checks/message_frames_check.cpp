// A stream of bytes on the channel between the browsers' bridges and Krumel's, cut into messages
// as each end cuts it: the same messages however the bytes arrive, never one beyond the limit.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/verdict.h"
#include "cookies/live/message_frames.h"

namespace krumel::fuzz {
namespace {

// A small limit, so that inputs of a few bytes reach it.
constexpr std::size_t kLimit = 64;

struct Cut {
  std::vector<std::string> messages;
  bool whole = true;
  bool in_message = false;
};

// Feeds the bytes in pieces of this size; the stream stops at a message that reads "stop".
Cut CutInPieces(std::string_view bytes, std::size_t piece) {
  Cut cut;
  FrameDecoder decoder(kLimit);
  for (std::size_t at = 0; at < bytes.size() && cut.whole; at += piece) {
    cut.whole = decoder.Feed(bytes.substr(at, piece), [&](std::string_view message) {
      cut.messages.emplace_back(message);
      return message != "stop";
    });
  }
  cut.in_message = decoder.InMessage();
  return cut;
}

}  // namespace

void CheckMessageFrames(std::string_view input, Verdict& verdict) {
  const Cut whole = CutInPieces(input, input.size() + 1);
  const Cut pieces = CutInPieces(input, input.empty() ? 1 : input.size() % 7 + 1);
  const Cut bytes = CutInPieces(input, 1);
  verdict.Require(whole.messages == pieces.messages && whole.messages == bytes.messages,
                  "the messages do not depend on how the bytes arrive");
  verdict.Require(whole.whole == pieces.whole && whole.whole == bytes.whole,
                  "a broken stream is broken however its bytes arrive");

  std::string again;
  for (const std::string& message : whole.messages) {
    verdict.Require(message.size() <= kLimit, "no message beyond the limit");
    again += EncodeFrame(message);
  }
  // What was cut is the input's beginning, framed the same way.
  verdict.Require(input.substr(0, again.size()) == again, "the messages are the stream's own");
  if (whole.whole && !whole.in_message) {
    verdict.Require(again.size() == input.size(),
                    "a stream that ends between messages is all read");
  }
}

}  // namespace krumel::fuzz
