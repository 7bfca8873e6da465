/*
 * Builds the per-user channel's pieces. It reads the user's security identifier from the process
 * token and names the pipe after it. It turns SDDL text into a descriptor that admits only that
 * identifier, creates pipe instances with that descriptor, and checks a pipe's owner against the
 * identifier. SidText and LocalFree_ release the text and descriptors that Windows hands back to
 * be freed with LocalFree.
 */
#include "cookies/live/win32/bridge_channel.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace krumel {
namespace {

constexpr DWORD kPipeBufferBytes = 64 * 1024;

struct LocalFree_ {
  void operator()(void* memory) const { LocalFree(memory); }
};

std::optional<std::wstring> SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return std::nullopt;
  const std::unique_ptr<wchar_t, LocalFree_> owned(text);
  return std::wstring(text);
}

}  // namespace

std::optional<std::wstring> CurrentUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::nullopt;
  const UniqueHandle token(raw);
  DWORD size = 0;
  // This first call passes no buffer and only asks for the size. It fails by design and fills in
  // size.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  // A size of zero means the query failed for some other reason.
  if (size == 0) return std::nullopt;
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) return std::nullopt;
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid);
}

std::wstring BridgePipeName(const std::wstring& user_sid) {
  return L"\\\\.\\pipe\\de.krumel.bridge." + user_sid;
}

UserOnlySecurity::UserOnlySecurity(const std::wstring& user_sid) {
  // Owner and group the user; the access list protected from inheritance, one entry: the user,
  // all access.
  const std::wstring sddl = L"O:" + user_sid + L"G:" + user_sid + L"D:P(A;;GA;;;" + user_sid + L")";
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor_, nullptr)) {
    // Leaving descriptor_ null makes Attributes() return null, so CreateBridgePipe creates nothing
    // with a half-built descriptor.
    descriptor_ = nullptr;
    return;
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

UserOnlySecurity::~UserOnlySecurity() {
  if (descriptor_) LocalFree(descriptor_);
}

UniqueHandle CreateBridgePipe(const std::wstring& name, SECURITY_ATTRIBUTES* security, bool first) {
  if (security == nullptr) return {};
  DWORD open_mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
  // With this flag, creation fails if any instance of the name exists already, so a pipe someone
  // else created first is never joined.
  if (first) open_mode |= FILE_FLAG_FIRST_PIPE_INSTANCE;
  return UniqueHandle(CreateNamedPipeW(
      name.c_str(), open_mode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, kPipeBufferBytes, kPipeBufferBytes, 0, security));
}

bool OwnedBy(HANDLE pipe, const std::wstring& user_sid) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  // owner points into descriptor, so the descriptor is freed only when this function returns,
  // after SidText has copied the owner's text.
  const std::unique_ptr<void, LocalFree_> owned(descriptor);
  const auto text = SidText(owner);
  return text && *text == user_sid;
}

}  // namespace krumel
