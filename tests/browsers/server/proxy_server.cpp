/*
 * Runs a single-threaded poll loop over one listening socket and the connections it has accepted.
 * Each connection gathers bytes until a blank line ends the request head. The head is then parsed,
 * answered by SitePages and logged by RequestLog, and the connection is dropped, so no connection
 * is ever read for a second request. Connections that stay silent past the idle limit are closed.
 * The loop returns at the deadline and wakes at least once a second to check both limits.
 */
#include "proxy_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace krumel::cookie_server {
namespace {

// A head with no blank line by this size is parsed from its first 64 KiB instead of being waited
// for forever.
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr auto kIdleLimit = std::chrono::seconds(30);

struct Connection {
  UniqueFd socket;
  std::string received;
  std::chrono::steady_clock::time_point last_heard;
};

void SendAll(int socket, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a peer that has already closed give an error here rather than a SIGPIPE
    // that would end the process.
    const auto n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away; nothing to tell it
    sent += static_cast<std::size_t>(n);
  }
}

// Reads what has arrived; true once the connection is done with (answered or gone).
bool OnReadable(Connection& connection, SitePages& pages, RequestLog& log) {
  char buffer[8192];
  const auto n = ::recv(connection.socket.Get(), buffer, sizeof buffer, 0);
  // An interrupted or empty read leaves the connection open to be polled again.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // Zero means the peer closed; any other error drops the connection as well.
  if (n <= 0) return true;
  connection.received.append(buffer, static_cast<std::size_t>(n));
  connection.last_heard = std::chrono::steady_clock::now();

  auto head_end = connection.received.find("\r\n\r\n");
  // Also accepts heads whose lines end in bare LF. head_end points at the terminator, so the
  // terminator is not passed to the parser.
  if (head_end == std::string::npos) head_end = connection.received.find("\n\n");
  if (head_end == std::string::npos) {
    if (connection.received.size() <= kMaxHead) return false;
    // The head is cut at the limit and parsed as it stands; if it does not parse, the client gets
    // a 400.
    head_end = kMaxHead;
  }
  const auto request = ParseRequestHead(std::string_view(connection.received).substr(0, head_end));
  if (!request) {
    // Logged with an empty request, so each text field of the line is written as "-".
    log.Append(400, HttpRequest{});
    SendAll(connection.socket.Get(), SitePages::BadRequest().bytes);
    return true;
  }
  // Logged before the answer goes out: once a browser has its page, the line is in the log.
  const Response response = pages.Answer(*request);
  log.Append(response.status, *request);
  SendAll(connection.socket.Get(), response.bytes);
  return true;
}

}  // namespace

UniqueFd ListenOnLoopback(std::uint16_t port) {
  // SOCK_CLOEXEC keeps the socket out of any program this process starts.
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.Valid()) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int yes = 1;
  ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.Get(), 64) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             std::strerror(errno));
  }
  return listener;
}

// After a bind to port 0, getsockname reports the port the system picked.
std::uint16_t PortOf(const UniqueFd& listener) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

void Serve(const UniqueFd& listener, SitePages& pages, RequestLog& log,
           std::chrono::steady_clock::time_point deadline) {
  std::vector<Connection> connections;
  std::vector<pollfd> polled;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // Browsers keep spare connections open; one that stays silent this long will not speak.
    std::erase_if(connections,
                  [&](const Connection& c) { return now - c.last_heard > kIdleLimit; });

    // Slot 0 is always the listener, and slot i + 1 belongs to connections[i].
    polled.assign(1, pollfd{listener.Get(), POLLIN, 0});
    for (const auto& connection : connections) {
      polled.push_back(pollfd{connection.socket.Get(), POLLIN, 0});
    }
    // The wait is capped at one second. Rounding up with ceil keeps a deadline less than 1 ms away
    // from turning into a zero-timeout busy loop.
    const auto wait = std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now),
                               std::chrono::milliseconds(1000));
    if (::poll(polled.data(), polled.size(), static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }

    // Answered or closed connections go after the pass, so the indexes stay aligned with polled.
    std::vector<bool> done(connections.size(), false);
    for (std::size_t i = 0; i < connections.size(); ++i) {
      // Any event, POLLHUP and POLLERR included, leads to OnReadable. There recv returns 0 or an
      // error, and the connection is marked done.
      if (polled[i + 1].revents != 0) done[i] = OnReadable(connections[i], pages, log);
    }
    std::size_t index = 0;
    std::erase_if(connections, [&](const Connection&) { return done[index++]; });

    // The accept comes after the pass, so a new connection is first polled in the next round. At
    // most one connection is accepted per round.
    if ((polled[0].revents & POLLIN) != 0) {
      UniqueFd accepted(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (accepted.Valid()) {
        connections.push_back(
            Connection{std::move(accepted), {}, std::chrono::steady_clock::now()});
      }
    }
  }
}

}  // namespace krumel::cookie_server
