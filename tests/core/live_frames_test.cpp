/*
 * Tests the length-prefixed framing of the live channel. EncodeFrame puts a four-byte length
 * before each message. FrameDecoder rebuilds whole messages from chunks cut at any byte and hands
 * each one to a callback. Feed returns false once a length is over the decoder's limit or the
 * callback returns false, and InMessage tells whether an unfinished frame is held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cookies/live/message_frames.h"

namespace krumel::testing {
namespace {

struct Collected {
  std::vector<std::string> messages;
  bool Add(std::string_view message) {
    messages.emplace_back(message);
    return true;
  }
};

TEST(MessageFrames, MessagesComeOutWholeHoweverTheBytesAreCut) {
  const std::string stream = EncodeFrame("{\"a\":1}") + EncodeFrame("") + EncodeFrame("xyz");
  // The seven bytes of {"a":1} give a prefix with the low byte first.
  EXPECT_EQ(stream.substr(0, 4), std::string("\x07\0\0\0", 4));
  // The cut runs over every split point, 0 and the full size included, so one of the two feeds is
  // empty at either end.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    FrameDecoder decoder(100);
    Collected collected;
    const auto add = [&](std::string_view message) { return collected.Add(message); };
    EXPECT_TRUE(decoder.Feed(stream.substr(0, cut), add));
    EXPECT_TRUE(decoder.Feed(stream.substr(cut), add));
    EXPECT_EQ(collected.messages, (std::vector<std::string>{"{\"a\":1}", "", "xyz"})) << cut;
    EXPECT_FALSE(decoder.InMessage());
  }
}

TEST(MessageFrames, ALengthBeyondTheLimitEndsTheStreamBeforeItsBytesArrive) {
  FrameDecoder decoder(10);
  Collected collected;
  const auto add = [&](std::string_view message) { return collected.Add(message); };
  EXPECT_TRUE(decoder.Feed(EncodeFrame("0123456789"), add));
  // Eleven is one over the limit of ten, so the header alone is refused; the good frame fed after
  // it is refused as well.
  EXPECT_FALSE(decoder.Feed(std::string("\x0b\0\0\0", 4), add));
  EXPECT_FALSE(decoder.Feed(EncodeFrame("ok"), add));
  EXPECT_EQ(collected.messages, (std::vector<std::string>{"0123456789"}));

  FrameDecoder huge(1024 * 1024);
  EXPECT_FALSE(huge.Feed(std::string("\xff\xff\xff\xff", 4), add));
}

TEST(MessageFrames, ARefusedMessageEndsTheStreamAndACutMessageShows) {
  FrameDecoder decoder(100);
  int seen = 0;
  const auto refuse_second = [&](std::string_view) { return ++seen < 2; };
  EXPECT_FALSE(decoder.Feed(EncodeFrame("a") + EncodeFrame("b") + EncodeFrame("c"), refuse_second));
  EXPECT_EQ(seen, 2);

  FrameDecoder cut(100);
  // Six bytes are the four-byte header plus two of the six payload bytes: nothing is delivered,
  // yet a frame is open.
  EXPECT_TRUE(cut.Feed(EncodeFrame("abcdef").substr(0, 6), refuse_second));
  EXPECT_TRUE(cut.InMessage());
}

}  // namespace
}  // namespace krumel::testing
