#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/scoped_handle.h"

namespace krumel {

// The current user's security identifier as text ("S-1-5-21-..."); nothing when unknown.
std::optional<std::wstring> CurrentUserSid();

// The channel between the bridges and Krumel's: a named pipe whose name holds the user's
// security identifier, so that each user's Krumel's has its own.
std::wstring BridgePipeName(const std::wstring& user_sid);

// A security descriptor that admits the user alone: owner the user, one entry in a protected
// access list giving the user full access, nothing inherited and nobody else.
class UserOnlySecurity {
 public:
  explicit UserOnlySecurity(const std::wstring& user_sid);
  ~UserOnlySecurity();
  UserOnlySecurity(const UserOnlySecurity&) = delete;
  UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

  // Null when the descriptor could not be made: then nothing is to be created with it.
  SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// The next instance of the channel's pipe for Krumel's, overlapped, remote clients refused, with
// the user-only descriptor. `first`: the first instance, which fails when the name is taken
// already (by another program, or another user's squatter).
UniqueHandle CreateBridgePipe(const std::wstring& name, SECURITY_ATTRIBUTES* security, bool first);

// Whether the pipe at the other end of this handle is owned by this user: the bridge gives
// nothing to a pipe someone else created under the name.
bool OwnedBy(HANDLE pipe, const std::wstring& user_sid);

}  // namespace krumel
