// KrumelBridge.exe: the native messaging host that the browser starts for the extension. It
// relays between the browser (standard input and output) and the running Krumel's (its pipe),
// passing on only messages of the known shapes, and waits for Krumel's while it does not run.

#include <windows.h>

#include <thread>

#include "bridge/browser_link.h"
#include "bridge/krumel_link.h"
#include "bridge/parent_program.h"
#include "cookies/live/live_message.h"
#include "cookies/live/win32/bridge_channel.h"

namespace krumel {
namespace {

// What the extension may send: its hello, snapshots, changes and answers; not the bridge's own.
bool FromExtension(const InboundMessage& message) {
  return !std::holds_alternative<BridgeHello>(message);
}

int RunBridge() {
  const auto sid = CurrentUserSid();
  if (!sid) return 1;
  BrowserLink browser;
  KrumelLink krumel(*sid);
  const std::string parent = ParentProgram();

  // Krumel's side: connect, say who started the bridge, ask the extension for everything it
  // knows, relay what Krumel's asks; after Krumel's ended, wait for the next one.
  std::thread([&] {
    for (;;) {
      const bool waited = krumel.Connect();
      if (!krumel.Write(ToJson(InboundMessage{BridgeHello{parent, waited}}))) continue;
      if (!browser.Write(ToJson(OutboundMessage{Resync{}}))) ExitProcess(0);
      krumel.ReadAll([&](std::string_view text) {
        const auto message = ParseOutbound(text);
        if (!message) return false;
        if (!browser.Write(ToJson(*message))) ExitProcess(0);
        return true;
      });
    }
  }).detach();

  // The browser's side: relay each good message while Krumel's is there, drop it while not (the
  // extension reports everything again once Krumel's is back). The bridge ends with its input,
  // or at the first malformed message, which ends the browser's connection.
  browser.ReadAll([&](std::string_view text) {
    const auto message = ParseInbound(text);
    if (!message || !FromExtension(*message)) return false;
    krumel.Write(ToJson(*message));
    return true;
  });
  return 0;
}

}  // namespace
}  // namespace krumel

int wmain() {
  // The Krumel's side's thread may be blocked in a wait: the process ends with the browser's.
  ExitProcess(static_cast<UINT>(krumel::RunBridge()));
}
