/*
 * Tests the JSON form of the live messages. Every inbound and outbound variant must come back
 * unchanged through ToJson and ParseInbound or ParseOutbound. Any text that is malformed, of the
 * wrong shape, out of range, not valid UTF-8, of the other direction or over kMaxMessageBytes must
 * be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cookies/live/live_message.h"

namespace krumel::testing {
namespace {

TEST(LiveMessage, EveryKnownMessageReadsBackAsWritten) {
  const std::vector<InboundMessage> inbound{
      BridgeHello{"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", true},
      ExtensionHello{"Firefox", "0f8c2d4e-1b2a-4c3d-9e8f-a1b2c3d4e5f6"},
      SnapshotPart{3, {{"a.test", 2}, {"[::1]", 1}, {"xn--br-via.test", 7}}, true},
      SiteChange{{"b.test", 0}},
      Removed{9, {{"a.test", true}, {"b.test", false}}},
      Content{10, {{"id", "x=\"ä\"", "/", 1700000000}, {"s", "", "/p", std::nullopt}}},
  };
  // Comparing the re-serialised text checks every field at once; the index check adds that the
  // same variant came back, not just the same text.
  for (const InboundMessage& message : inbound) {
    const std::string json = ToJson(message);
    const auto read = ParseInbound(json);
    ASSERT_TRUE(read) << json;
    EXPECT_EQ(ToJson(*read), json);
    EXPECT_EQ(read->index(), message.index());
  }
  const std::vector<OutboundMessage> outbound{RemoveRequest{1, {"a.test", "b.test"}},
                                              ContentRequest{2, "a.test"}, Resync{}};
  for (const OutboundMessage& message : outbound) {
    const std::string json = ToJson(message);
    const auto read = ParseOutbound(json);
    ASSERT_TRUE(read) << json;
    EXPECT_EQ(ToJson(*read), json);
  }
}

TEST(LiveMessage, AnythingOfAnotherShapeIsRefused) {
  // A hundred thousand opening brackets; the parser must refuse such deep nesting rather than
  // follow it.
  const std::string nested(100000, '[');
  const std::vector<std::string> refused{
      "",
      "garbage",
      R"({"type":"site","site":"a.test","cookies":1)",  // cut short
      "[1,2,3]",
      R"({"type":"nonsense"})",
      R"({"type":"site","site":"a.test"})",                         // a field missing
      R"({"type":"site","site":"a.test","cookies":1,"more":2})",    // a field unknown
      R"({"type":"site","site":"a.test","cookies":-1})",            // a count below zero
      R"({"type":"site","site":"a.test","cookies":"1"})",           // a count as text
      R"({"type":"site","site":"a.test","cookies":1.5})",           // not a whole number
      R"({"type":"site","site":"a test","cookies":1})",             // not a host
      R"({"type":"site","site":"","cookies":1})",                   // no host
      R"({"type":"site","site":"a.test","cookies":10001})",         // too many cookies
      "{\"type\":\"site\",\"site\":\"a\xff.test\",\"cookies\":1}",  // not UTF-8
      R"({"type":"hello","browser":"Chrome","profile":"../x"})",    // not an ID
      R"({"type":"hello","browser":"Chrome\n","profile":"a"})",     // a control character
      R"({"type":"snapshot","part":0,"sites":{},"done":true})",     // no list
      R"({"type":"snapshot","part":0,"sites":[{"site":"a.test"}],"done":true})",
      R"({"type":"removed","request":1,"sites":[{"site":"a.test","ok":1}]})",
      R"({"type":"content","request":1,"cookies":[{"name":"a","value":"b","path":"/","expires":"x"}]})",
      R"({"type":"content","request":1,"cookies":[{"name":"a","value":"b","path":"/","expires":1e300}]})",
      "{\"type\":\"bridge\",\"parent\":\"" + std::string(300, 'p') + "\"}",
      nested,
      R"({"type":"remove","request":1,"sites":["a.test"]})",  // the other direction's message
  };
  // The output is cut to 200 characters because the nested entry would otherwise fill the failure
  // message.
  for (const std::string& text : refused) {
    EXPECT_FALSE(ParseInbound(text)) << text.substr(0, 200);
  }
  // The outbound parser refuses an inbound type, an unknown extra field and a site that is not a
  // host, just as the inbound one does.
  EXPECT_FALSE(ParseOutbound(R"({"type":"snapshot","part":0,"sites":[],"done":true})"));
  EXPECT_FALSE(ParseOutbound(R"({"type":"resync","now":true})"));
  EXPECT_FALSE(ParseOutbound(R"({"type":"remove","request":1,"sites":["a b"]})"));
}

TEST(LiveMessage, AMessageBeyondOneMegabyteIsRefusedEvenWhenWellFormed) {
  // Sites of one length, so that the size of the message grows by the same step with each.
  SnapshotPart part;
  // Every name is "s" followed by six digits, since 100000 + i stays six digits for all sizes
  // reached here, so each added site adds the same number of bytes.
  const auto site = [&](std::size_t i) {
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on "s" + std::to_string at -O2.
    std::string name = "s";
    name += std::to_string(100000 + i);
    return SiteCount{name, 1};
  };
  part.sites.push_back(site(0));
  // The size with one site; the difference after a second site is the growth per site.
  const std::size_t one = ToJson(part).size();
  part.sites.push_back(site(1));
  const std::size_t step = ToJson(part).size() - one;
  // The size with n sites is predicted as one + step * (n - 1). A site is added while the current
  // list fits, so the loop stops at the first list that is over the limit. Removing its last site
  // then gives the largest list that fits.
  while (one + step * (part.sites.size() - 1) <= kMaxMessageBytes)
    part.sites.push_back(site(part.sites.size()));
  ASSERT_GT(ToJson(part).size(), kMaxMessageBytes);
  EXPECT_FALSE(ParseInbound(ToJson(part)));
  part.sites.pop_back();
  ASSERT_LE(ToJson(part).size(), kMaxMessageBytes);
  EXPECT_TRUE(ParseInbound(ToJson(part)));
}

}  // namespace
}  // namespace krumel::testing
