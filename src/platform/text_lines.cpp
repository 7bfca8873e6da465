/*
 * Splits a ByteReader's bytes into lines through one buffer. Fill refills it once Next has used it
 * up. Next scans for CR, joins the pieces of a line across refills, and carries a pending LF skip
 * from one call to the next.
 */
#include "platform/text_lines.h"

#include <cstring>

namespace krumel {

bool LineReader::Fill() {
  if (at_end_ || failed_) return false;
  const auto read = source_.Read(buffer_);
  if (!read) {
    failed_ = true;
    return false;
  }
  if (*read == 0) {
    at_end_ = true;
    return false;
  }
  position_ = 0;
  length_ = *read;
  return true;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  if (skip_lf_) {
    // The LF of a CR LF pair may stand at the start of the next buffer.
    if (position_ == length_ && !Fill()) return false;
    // Only one LF is dropped, and only right after a CR: "a\r\n\nb" gives "a", then "\nb".
    if (buffer_[position_] == '\n') ++position_;
    skip_lf_ = false;
  }
  bool took_any = false;
  for (;;) {
    // At the end a line is given only if bytes were taken since the last line end, so "a\r" and
    // "a" each give one line. After a read error the partial line is dropped.
    if (position_ == length_ && !Fill()) return took_any && !failed_;
    const char* start = buffer_.data() + position_;
    const std::size_t available = length_ - position_;
    const void* cr = std::memchr(start, '\r', available);
    if (cr != nullptr) {
      const auto taken = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
      line.append(start, taken);
      position_ += taken + 1;
      skip_lf_ = true;
      return true;
    }
    line.append(start, available);
    position_ = length_;
    took_any = true;
  }
}

}  // namespace krumel
