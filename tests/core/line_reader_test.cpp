/*
 * Checks that LineReader splits text at CR and CR LF only and keeps a lone LF inside a line. It
 * also checks that no empty line follows a final line end, and that a failed read ends reading
 * with Failed() set. Each case is read in pieces of 1, 2 and 4096 bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace krumel {
namespace {

// Serves a string in pieces of a chosen size, so that line ends can fall across reads.
class StringReader final : public ByteReader {
 public:
  StringReader(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
  std::optional<std::size_t> Read(std::span<char> buffer) override {
    // Gives at most one piece per call and 0 once the text is used up.
    const std::size_t count = std::min({buffer.size(), piece_, text_.size() - position_});
    std::copy_n(text_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

std::vector<std::string> ReadAll(const std::string& text, std::size_t piece) {
  StringReader source(text, piece);
  LineReader reader(source);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

struct LineCase {
  std::string text;
  std::vector<std::string> lines;
};

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, SplitsAtCrAndCrLfOnly) {
  // Piece sizes 1 and 2 put every CR LF pair across a read boundary at least once.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
    EXPECT_EQ(ReadAll(GetParam().text, piece), GetParam().lines) << "piece size " << piece;
  }
}

// In "a\r\r\nb" the CR and the CR LF each end a line, giving "a", an empty line and "b"; in
// "a\n\rb" the first line ends after its LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRule,
    ::testing::Values(LineCase{"", {}}, LineCase{"abc", {"abc"}}, LineCase{"abc\r\n", {"abc"}},
                      LineCase{"abc\r", {"abc"}}, LineCase{"a\r\nb", {"a", "b"}},
                      LineCase{"a\rb\r\n", {"a", "b"}}, LineCase{"a\nb\nc\n", {"a\nb\nc\n"}},
                      LineCase{"a\n\rb", {"a\n", "b"}}, LineCase{"\r\n\r\n", {"", ""}},
                      LineCase{"\r\r", {"", ""}}, LineCase{"a\r\r\nb", {"a", "", "b"}},
                      LineCase{"\n", {"\n"}}));

// A reader that fails at once: Next returns false, and Failed tells this apart from a plain end of
// text.
TEST(LineReader, ReportsReadErrors) {
  class FailingReader final : public ByteReader {
   public:
    std::optional<std::size_t> Read(std::span<char>) override { return std::nullopt; }
  } source;
  LineReader reader(source);
  std::string line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(reader.Failed());
}

}  // namespace
}  // namespace krumel
