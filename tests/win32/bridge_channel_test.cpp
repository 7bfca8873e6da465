/*
 * Checks the named-pipe bridge end to end: a BridgePipeServer serves a pipe name of its own,
 * clients connect through plain file handles and write framed JSON, and the test polls the
 * LiveInbox for the events the server posts. One test reads the pipe's security descriptor through
 * a client handle and compares it as SDDL text. The other sends one good message, then malformed
 * frames on separate connections and a truncated frame, and finally checks that the good
 * connection still carries traffic both ways. Every expectation on events depends on TakeUntil and
 * its two-second deadline.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <string>
#include <vector>

#include "cookies/live/live_inbox.h"
#include "cookies/live/message_frames.h"
#include "cookies/live/win32/bridge_channel.h"
#include "cookies/live/win32/bridge_pipe_server.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

// A pipe name of this test run's own, so that a running Krumel's is not disturbed.
std::wstring TestPipeName() {
  // The process id keeps runs in parallel apart, and the tick count varies the name between
  // servers within one run.
  return L"\\\\.\\pipe\\krumel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount64());
}

UniqueHandle ConnectTo(const std::wstring& name) {
  // Up to 50 tries, each waiting at most 100 ms for a free instance, so about five seconds pass
  // before an empty handle is returned.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Flags 0 and no overlapped attribute make every read and write on this handle block until
    // done.
    UniqueHandle pipe(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (pipe) return pipe;
    WaitNamedPipeW(name.c_str(), 100);
  }
  return {};
}

void WriteAll(HANDLE pipe, const std::string& bytes) {
  DWORD written = 0;
  // An ASSERT in a void helper returns only from the helper; the calling test carries on after a
  // failed write.
  ASSERT_TRUE(WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      << GetLastError();
  ASSERT_EQ(written, bytes.size());
}

// Takes the inbox's events until one of this kind came for the connection, or two seconds passed.
std::vector<LiveEvent> TakeUntil(LiveInbox& inbox, LiveEvent::Kind kind) {
  std::vector<LiveEvent> all;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    // The inbox hands its events over in batches: events after the match in the same batch are
    // dropped with it, and are not seen by the next call.
    for (LiveEvent& event : inbox.Take()) {
      const bool found = event.kind == kind;
      all.push_back(std::move(event));
      if (found) return all;
    }
    Sleep(10);
  }
  // On timeout everything gathered is returned, possibly nothing, so callers check emptiness
  // before looking at back().
  return all;
}

TEST(BridgeChannel, ThePipeAdmitsTheCurrentUserAloneAndNothingIsInherited) {
  const auto sid = CurrentUserSid();
  ASSERT_TRUE(sid);
  LiveInbox inbox;
  const std::wstring name = TestPipeName();
  BridgePipeServer server(inbox, name);
  ASSERT_TRUE(server.Serving());
  const UniqueHandle client = ConnectTo(name);
  ASSERT_TRUE(client);

  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // GetSecurityInfo allocates the descriptor; owner and dacl point into it and are valid only
  // until it is freed below.
  ASSERT_EQ(GetSecurityInfo(client.get(), SE_KERNEL_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  LPWSTR text = nullptr;
  ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
      nullptr));
  const std::wstring sddl = text;
  LocalFree(text);
  LocalFree(descriptor);
  // Owner the user; a protected list of one entry: the user, all access.
  EXPECT_EQ(sddl, L"O:" + *sid + L"D:P(A;;GA;;;" + *sid + L")") << ToUtf8(sddl);
  EXPECT_TRUE(OwnedBy(client.get(), *sid));
  // An arbitrary other user's SID must not count as owner, so OwnedBy is shown to compare the SID
  // and not merely to succeed.
  EXPECT_FALSE(OwnedBy(client.get(), L"S-1-5-21-1-2-3-1001"));
}

TEST(BridgeChannel, GoodMessagesArriveAndGarbageEndsOnlyItsConnection) {
  LiveInbox inbox;
  const std::wstring name = TestPipeName();
  BridgePipeServer server(inbox, name);
  const UniqueHandle good = ConnectTo(name);
  UniqueHandle bad = ConnectTo(name);
  ASSERT_TRUE(good && bad);

  // The hello is sent first so that its message event reveals the connection id the server gave
  // the good client.
  WriteAll(good.get(), EncodeFrame(ToJson(InboundMessage{ExtensionHello{"Firefox", "p"}})));
  auto events = TakeUntil(inbox, LiveEvent::Kind::kMessage);
  ASSERT_FALSE(events.empty());
  const std::uint64_t good_id = events.back().connection;
  ASSERT_TRUE(events.back().message);
  EXPECT_TRUE(std::holds_alternative<ExtensionHello>(*events.back().message));

  const std::vector<std::string> garbage{
      std::string("\xff\xff\xff\x7f", 4),             // a length beyond the limit
      EncodeFrame("{\"type\":\"site\",\"site\":1}"),  // the wrong shape
      EncodeFrame("{\"type\":\"bogus\"}"),            // an unknown type
      EncodeFrame("{\"type\":\"site\",\"site\":\"a\xc3\x28\",\"cookies\":1}"),  // not UTF-8
  };
  for (const std::string& bytes : garbage) {
    // Each piece of garbage goes over a fresh connection, so each yields exactly one closed event
    // to wait for.
    const UniqueHandle sender = ConnectTo(name);
    ASSERT_TRUE(sender);
    WriteAll(sender.get(), bytes);
    events = TakeUntil(inbox, LiveEvent::Kind::kClosed);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, LiveEvent::Kind::kClosed);
    EXPECT_NE(events.back().connection, good_id);
    // The server took nothing of it, and ended the connection: the pipe is broken.
    for (const LiveEvent& event : events) EXPECT_NE(event.kind, LiveEvent::Kind::kMessage);
    char byte = 0;
    DWORD read = 0;
    // The read fails only because the server closed its end; a closed event alone would not prove
    // that the pipe itself was broken.
    EXPECT_FALSE(ReadFile(sender.get(), &byte, 1, &read, nullptr));
  }

  // A message cut short ends with its sender, and the good connection still works both ways.
  WriteAll(bad.get(), EncodeFrame("{\"type\":\"site\"").substr(0, 8));
  // Only eight bytes of the frame were sent; closing the client's handle is what makes the server
  // end this connection.
  bad.Reset();
  events = TakeUntil(inbox, LiveEvent::Kind::kClosed);
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.back().connection, good_id);

  server.Send(good_id, ContentRequest{7, "a.test"});
  // 256 bytes is enough for the one short frame expected; the buffer is trimmed to the count
  // actually read.
  std::string reply(256, '\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(good.get(), reply.data(), static_cast<DWORD>(reply.size()), &read, nullptr));
  reply.resize(read);
  // The keys are in alphabetical order, so the server's key order is part of what is compared.
  EXPECT_EQ(reply, EncodeFrame(R"({"request":7,"site":"a.test","type":"content"})"));
  WriteAll(good.get(), EncodeFrame(ToJson(InboundMessage{SiteChange{{"a.test", 2}}})));
  events = TakeUntil(inbox, LiveEvent::Kind::kChanges);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().connection, good_id);
  // Changes arrive as a map from site to count; at() fails the test if the site is missing.
  EXPECT_EQ(events.back().changes.at("a.test"), 2u);
}

}  // namespace
}  // namespace krumel
