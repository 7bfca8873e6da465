#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace krumel {

// Reads a text file line by line with the program's one line rule: a line ends at CR or at CR LF
// (one line end), a lone LF stays inside the line, the line end is not part of the line, and a
// line end at the very end of the file opens no further, empty line. Memory stays bounded by the
// longest line.
class LineReader {
 public:
  explicit LineReader(ByteReader& source) : source_(source) {}

  // Gives the next line; false at the end of the file or after a read error (see Failed).
  bool Next(std::string& line);
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  ByteReader& source_;
  // Only what a read filled is ever looked at, so the buffer starts unset: a cookie file is
  // read with a fresh reader each, and clearing 64 KB each time costs more than reading it.
  std::array<char, 64 * 1024> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  bool skip_lf_ = false;
};

}  // namespace krumel
