#pragma once

#include <cstdint>

#include "cookies/live/live_message.h"

namespace krumel {

// The window's side of the channel to the bridges: what it sends to one connection's extension,
// and the end of a connection it no longer wants.
class LiveChannel {
 public:
  virtual ~LiveChannel() = default;
  virtual void Send(std::uint64_t connection, const OutboundMessage& message) = 0;
  virtual void Close(std::uint64_t connection) = 0;
};

}  // namespace krumel
