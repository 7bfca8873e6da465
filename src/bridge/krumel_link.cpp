/*
 * Connects to a named pipe served by a process of the same user and exchanges framed messages over
 * it with overlapped I/O. Connect installs the pipe under the mutex. ReadAll reads on that handle
 * until a read or a frame fails, then drops it through Disconnect. Write takes the same mutex, so
 * it sees either a live pipe or none. Reads and writes have separate manual-reset events, so one
 * of each can be in flight at once.
 */
#include "bridge/krumel_link.h"

#include "cookies/live/live_message.h"
#include "cookies/live/message_frames.h"
#include "cookies/live/win32/bridge_channel.h"

namespace krumel {
namespace {

constexpr DWORD kRetryMs = 1000;

UniqueHandle ManualEvent() {
  return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// One overlapped transfer on the pipe, waited for to its end.
bool Transfer(HANDLE pipe, HANDLE done, bool write, char* data, DWORD size, DWORD& moved) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = done;
  // The event is reused by every call in one direction, so it is cleared before each start;
  // GetOverlappedResult then waits on it.
  ResetEvent(done);
  const BOOL started = write ? WriteFile(pipe, data, size, nullptr, &overlapped)
                             : ReadFile(pipe, data, size, nullptr, &overlapped);
  // ERROR_IO_PENDING means the transfer started and is still running; the wait with TRUE blocks
  // until it ends and fills moved.
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(pipe, &overlapped, &moved, TRUE) != 0;
}

}  // namespace

KrumelLink::KrumelLink(std::wstring user_sid)
    : user_sid_(std::move(user_sid)),
      name_(BridgePipeName(user_sid_)),
      read_done_(ManualEvent()),
      write_done_(ManualEvent()) {}

bool KrumelLink::Connect() {
  // waited turns true after the first failed try, so Connect returns false only when a suitable
  // pipe was there at once. It never gives up: a missing pipe, or one with another owner, is tried
  // again a second later.
  for (bool waited = false;; waited = true) {
    UniqueHandle pipe(CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (pipe && OwnedBy(pipe.get(), user_sid_)) {
      std::lock_guard lock(mutex_);
      pipe_ = std::move(pipe);
      return waited;
    }
    // Every instance is busy, so it waits up to a second for one to free instead of sleeping.
    if (!pipe && GetLastError() == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(name_.c_str(), kRetryMs);
      continue;
    }
    Sleep(kRetryMs);
  }
}

void KrumelLink::ReadAll(const std::function<bool(std::string_view)>& on_message) {
  FrameDecoder frames(kMaxMessageBytes);
  std::string buffer(64 * 1024, '\0');
  const HANDLE pipe = pipe_.get();
  for (;;) {
    DWORD read = 0;
    if (!Transfer(pipe, read_done_.get(), false, buffer.data(), static_cast<DWORD>(buffer.size()),
                  read) ||
        read == 0)
      break;
    if (!frames.Feed(std::string_view(buffer.data(), read), on_message)) break;
  }
  Disconnect();
}

bool KrumelLink::Write(std::string_view message) {
  std::string frame = EncodeFrame(message);
  std::lock_guard lock(mutex_);
  // Between a failed read and the next Connect, pipe_ is empty and writes report false.
  if (!pipe_) return false;
  DWORD written = 0;
  // The whole frame goes in one transfer, so a short count counts as failure.
  return Transfer(pipe_.get(), write_done_.get(), true, frame.data(),
                  static_cast<DWORD>(frame.size()), written) &&
         written == frame.size();
}

void KrumelLink::Disconnect() {
  std::lock_guard lock(mutex_);
  pipe_.Reset();
}

}  // namespace krumel
