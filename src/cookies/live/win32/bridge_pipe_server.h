#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cookies/live/live_channel.h"
#include "cookies/live/live_inbox.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Krumel's end of the channel: serves the bridges' connections on a worker thread of its own with
// overlapped I/O, checks each message and hands the good ones to the inbox, where the window's
// thread takes them. A connection that sends a malformed, oversized or unexpected message is
// ended, and nothing else.
class BridgePipeServer final : public LiveChannel {
 public:
  // Serves the pipe of this name; a name taken already (another Krumel's) serves nothing.
  BridgePipeServer(LiveInbox& inbox, std::wstring pipe_name);
  ~BridgePipeServer() override;
  BridgePipeServer(const BridgePipeServer&) = delete;
  BridgePipeServer& operator=(const BridgePipeServer&) = delete;

  // Whether the pipe was created and is being served.
  bool Serving() const { return serving_; }

  void Send(std::uint64_t connection, const OutboundMessage& message) override;
  void Close(std::uint64_t connection) override;

 private:
  struct Connection;
  struct Order {
    std::uint64_t connection = 0;
    std::string frame;  // empty: close the connection
  };

  void Run(UniqueHandle first_listener);
  void CarryOutOrders(std::vector<std::unique_ptr<Connection>>& connections);
  bool Received(Connection& connection);
  void End(std::vector<std::unique_ptr<Connection>>& connections, std::size_t index);

  LiveInbox& inbox_;
  std::wstring pipe_name_;
  UniqueHandle stop_;
  UniqueHandle wake_;
  bool serving_ = false;
  std::mutex orders_mutex_;
  std::vector<Order> orders_;
  std::thread worker_;
};

}  // namespace krumel
