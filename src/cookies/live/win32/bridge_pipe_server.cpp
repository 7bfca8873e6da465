/*
 * Runs the server on one worker thread. A single wait covers the stop event, the wake event set by
 * Send and Close, the listening instance's connect event and each connection's read event. Send
 * and Close only queue orders under a mutex and can be called from any thread. The worker alone
 * holds the connections, writes frames and ends connections. Each accepted client gets a new id:
 * the inbox hears Opened before its first read and Closed when it is ended.
 */
#include "cookies/live/win32/bridge_pipe_server.h"

#include <utility>

#include "cookies/live/message_frames.h"
#include "cookies/live/win32/bridge_channel.h"

namespace krumel {
namespace {

// WaitForMultipleObjects waits for at most 64 handles: the stop and wake events, the listener,
// and one read per connection.
constexpr std::size_t kMaxConnections = MAXIMUM_WAIT_OBJECTS - 3;
constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kWriteWaitMs = 5000;

// Manual reset: the event stays signalled until it is reset, which is why the loop resets wake_
// and listen_done itself.
UniqueHandle ManualEvent() {
  return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// Begins an overlapped operation; false when it failed at once.
bool Pending(BOOL started) {
  // ERROR_IO_PENDING means the operation began and will set its event when it completes.
  return started || GetLastError() == ERROR_IO_PENDING;
}

}  // namespace

struct BridgePipeServer::Connection {
  std::uint64_t id = 0;
  UniqueHandle pipe;
  UniqueHandle read_done = ManualEvent();
  OVERLAPPED read{};
  std::string buffer = std::string(kReadChunk, '\0');
  FrameDecoder frames{kMaxMessageBytes};

  // Whether a read was started and its result not yet taken. A read that failed at once never
  // began: its OVERLAPPED stays marked pending and its event is never set, so nothing may wait
  // for it.
  bool reading = false;

  bool StartRead() {
    read = OVERLAPPED{};
    read.hEvent = read_done.get();
    reading = Pending(ReadFile(pipe.get(), buffer.data(), kReadChunk, nullptr, &read));
    return reading;
  }
  // A pending read still writes into buffer and read, so it is cancelled and waited for before
  // they are freed.
  ~Connection() {
    if (pipe && reading) {
      CancelIo(pipe.get());
      DWORD ignored = 0;
      GetOverlappedResult(pipe.get(), &read, &ignored, TRUE);
    }
  }
};

BridgePipeServer::BridgePipeServer(LiveInbox& inbox, std::wstring pipe_name)
    : inbox_(inbox), pipe_name_(std::move(pipe_name)), stop_(ManualEvent()), wake_(ManualEvent()) {
  const auto sid = CurrentUserSid();
  // Without an identifier or either event, serving_ stays false and no thread starts.
  if (!sid || !stop_ || !wake_) return;
  UserOnlySecurity security(*sid);
  UniqueHandle first = CreateBridgePipe(pipe_name_, security.Attributes(), true);
  if (!first) return;
  serving_ = true;
  worker_ =
      std::thread([this, listener = std::move(first)]() mutable { Run(std::move(listener)); });
}

BridgePipeServer::~BridgePipeServer() {
  if (worker_.joinable()) {
    // The stop event ends Run's loop. join returns only after Run has ended every connection.
    SetEvent(stop_.get());
    worker_.join();
  }
}

void BridgePipeServer::Send(std::uint64_t connection, const OutboundMessage& message) {
  std::lock_guard lock(orders_mutex_);
  orders_.push_back({connection, EncodeFrame(ToJson(message))});
  SetEvent(wake_.get());
}

void BridgePipeServer::Close(std::uint64_t connection) {
  std::lock_guard lock(orders_mutex_);
  // An empty frame marks a close order. EncodeFrame always yields at least four length bytes, so a
  // send can never look like a close.
  orders_.push_back({connection, {}});
  SetEvent(wake_.get());
}

void BridgePipeServer::Run(UniqueHandle listener) {
  const auto sid = CurrentUserSid();
  UserOnlySecurity security(sid.value_or(L""));
  std::vector<std::unique_ptr<Connection>> connections;
  std::uint64_t next_id = 1;
  UniqueHandle listen_done = ManualEvent();
  OVERLAPPED listen{};
  bool connected_at_once = false;
  const auto start_listening = [&] {
    connected_at_once = false;
    listen = OVERLAPPED{};
    listen.hEvent = listen_done.get();
    ResetEvent(listen_done.get());
    // A null listener leaves listen_done unsignalled, so no further clients are taken.
    if (!listener) return;
    if (!ConnectNamedPipe(listener.get(), &listen)) {
      // A client that came between the pipe's creation and this call is connected already; the
      // operation then never began, so its result cannot be asked for.
      if (GetLastError() == ERROR_PIPE_CONNECTED) {
        connected_at_once = true;
        // Setting the event by hand sends this connection through the same branch as a connect
        // that completed later.
        SetEvent(listen_done.get());
      } else if (GetLastError() != ERROR_IO_PENDING) {
        listener.Reset();
      }
    }
  };
  start_listening();

  for (;;) {
    // Index order matters: 0 is stop, 1 is wake, 2 is the listener, and 3 + i is connections[i].
    // The wait reports the lowest signalled index, so stop comes before any other work.
    std::vector<HANDLE> waits{stop_.get(), wake_.get(), listen_done.get()};
    for (const auto& connection : connections) waits.push_back(connection->read_done.get());
    const DWORD signalled =
        WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    if (signalled == WAIT_OBJECT_0 || signalled == WAIT_FAILED) break;
    if (signalled == WAIT_OBJECT_0 + 1) {
      // The event is reset before the orders are taken, so a Send that arrives meanwhile sets it
      // again and is not missed.
      ResetEvent(wake_.get());
      CarryOutOrders(connections);
      continue;
    }
    if (signalled == WAIT_OBJECT_0 + 2) {
      DWORD ignored = 0;
      const bool connected = connected_at_once ||
                             GetOverlappedResult(listener.get(), &listen, &ignored, FALSE) ||
                             GetLastError() == ERROR_PIPE_CONNECTED;
      auto connection = std::make_unique<Connection>();
      // The connected instance becomes the connection's pipe, and a fresh instance listens at
      // once. When the client is refused below, the unique_ptr closes its instance at continue.
      connection->pipe = std::move(listener);
      listener = CreateBridgePipe(pipe_name_, security.Attributes(), false);
      start_listening();
      // kMaxConnections is 64 - 3 = 61, so a 62nd client's pipe is closed at once.
      if (!connected || connections.size() >= kMaxConnections) continue;
      connection->id = next_id++;
      inbox_.Opened(connection->id);
      if (!connection->StartRead()) {
        inbox_.Closed(connection->id);
        continue;
      }
      connections.push_back(std::move(connection));
      continue;
    }
    // For example, WAIT_OBJECT_0 + 5 is connections[2].
    const std::size_t index = signalled - WAIT_OBJECT_0 - 3;
    if (index >= connections.size()) continue;
    // Erasing an element shifts the later indices. This does no harm because the wait list is
    // rebuilt on every pass.
    if (!Received(*connections[index]) || !connections[index]->StartRead()) End(connections, index);
  }
  while (!connections.empty()) End(connections, connections.size() - 1);
  if (listener) CancelIo(listener.get());
}

bool BridgePipeServer::Received(Connection& connection) {
  DWORD bytes = 0;
  const bool read = GetOverlappedResult(connection.pipe.get(), &connection.read, &bytes, FALSE);
  // reading stays true only while the read is still in progress, so the destructor then cancels it
  // and waits for it.
  connection.reading = !read && GetLastError() == ERROR_IO_INCOMPLETE;
  if (!read) return false;
  if (bytes == 0) return true;
  const std::uint64_t id = connection.id;
  return connection.frames.Feed(std::string_view(connection.buffer.data(), bytes),
                                [&](std::string_view text) {
                                  auto message = ParseInbound(text);
                                  // A message that fails to parse, or that the inbox refuses,
                                  // stops the decoder, and the caller then ends the connection.
                                  return message && inbox_.Deliver(id, std::move(*message));
                                });
}

void BridgePipeServer::End(std::vector<std::unique_ptr<Connection>>& connections,
                           std::size_t index) {
  const std::uint64_t id = connections[index]->id;
  connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
  inbox_.Closed(id);
}

void BridgePipeServer::CarryOutOrders(std::vector<std::unique_ptr<Connection>>& connections) {
  std::vector<Order> orders;
  {
    std::lock_guard lock(orders_mutex_);
    // The orders are swapped out so that Send and Close do not block while writes wait, up to five
    // seconds each.
    orders.swap(orders_);
  }
  UniqueHandle write_done = ManualEvent();
  for (const Order& order : orders) {
    std::size_t index = 0;
    while (index < connections.size() && connections[index]->id != order.connection) ++index;
    // An order for a connection that has already ended is dropped.
    if (index == connections.size()) continue;
    if (order.frame.empty()) {
      End(connections, index);
      continue;
    }
    HANDLE pipe = connections[index]->pipe.get();
    OVERLAPPED write{};
    write.hEvent = write_done.get();
    ResetEvent(write_done.get());
    DWORD written = 0;
    // A write that failed at once never began: there is no result to wait for.
    const bool started = Pending(WriteFile(
        pipe, order.frame.data(), static_cast<DWORD>(order.frame.size()), nullptr, &write));
    bool ok = started;
    // A bridge that takes nothing for seconds is stuck: it is ended rather than waited for.
    if (started && WaitForSingleObject(write_done.get(), kWriteWaitMs) != WAIT_OBJECT_0) {
      CancelIo(pipe);
      ok = false;
    }
    if (started)
      ok = GetOverlappedResult(pipe, &write, &written, TRUE) && ok && written == order.frame.size();
    if (!ok) End(connections, index);
  }
}

}  // namespace krumel
