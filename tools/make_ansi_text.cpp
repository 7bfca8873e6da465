// Turns a UTF-8 text into Windows-1252 with CR LF line ends, the form Notepad and the program's
// users expect of a text file beside the program.
//
//   make_ansi_text <in.txt> <out.txt>
//
// Malformed UTF-8 or a character that Windows-1252 cannot hold fails the build with the line and
// column at fault, rather than shipping a text with question marks in it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Every conversion error; main prints its text after the input file's name.
class TextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Code points of the bytes 0x80 to 0x9F; 0 marks the five bytes that hold no character.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same byte; any other is looked up in
// kHighControls and becomes 0x80 plus its index, or nothing when it is absent.
std::optional<char> ToWindows1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == code) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

// Reads code points one at a time from a borrowed string, which must outlive the decoder, and
// tracks the line and column of the next one for error messages; columns count code points, not
// bytes.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(const std::string& text) : text_(text) {}

  bool AtEnd() const { return position_ >= text_.size(); }
  int Line() const { return line_; }
  int Column() const { return column_; }

  // Callers must check AtEnd first. Example: for C3 BC the lead 0xC3 gives one extra byte and code
  // 0x03, then (0x03 << 6) | 0x3C = 0xFC.
  char32_t Next() {
    const auto lead = static_cast<unsigned char>(text_[position_]);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      Fail("malformed UTF-8");
    }
    // All extra bytes must lie before the end; otherwise the text stops mid-character.
    if (position_ + static_cast<std::size_t>(extra) >= text_.size()) Fail("truncated UTF-8");
    for (int i = 1; i <= extra; ++i) {
      const auto next = static_cast<unsigned char>(text_[position_ + static_cast<std::size_t>(i)]);
      if ((next & 0xC0) != 0x80) Fail("malformed UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 decoding to 0 with one extra byte, as well as
    // surrogates and values above 0x10FFFF.
    static constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[static_cast<std::size_t>(extra)] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      Fail("malformed UTF-8");
    }
    position_ += static_cast<std::size_t>(extra) + 1;
    // Only LF starts a new line, so a lone CR counts as one more column.
    if (code == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return code;
  }

  bool NextIs(char32_t code) const {
    return !AtEnd() && static_cast<unsigned char>(text_[position_]) == code;
  }

  // The reported position is where the failing character starts, since line_ and column_ advance
  // only after a successful decode.
  [[noreturn]] void Fail(const std::string& what) const {
    throw TextError(std::to_string(line_) + ":" + std::to_string(column_) + ": " + what);
  }

 private:
  const std::string& text_;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
};

std::string Convert(const std::string& utf8) {
  Utf8Decoder in(utf8);
  std::string out;
  bool first = true;
  while (!in.AtEnd()) {
    // Taken before Next so that the error below names where the character starts.
    const int line = in.Line();
    const int column = in.Column();
    const char32_t code = in.Next();
    // Only a BOM as the very first character is dropped; a later one is converted like any other
    // character.
    if (first && code == 0xFEFF) {  // a byte order mark says nothing in Windows-1252
      first = false;
      continue;
    }
    first = false;
    // CR LF, a lone CR and a lone LF each become one CR LF.
    if (code == '\r') {
      if (in.NextIs('\n')) in.Next();
      out += "\r\n";
    } else if (code == '\n') {
      out += "\r\n";
    } else if (const auto byte = ToWindows1252(code)) {
      out += *byte;
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
      throw TextError(std::to_string(line) + ":" + std::to_string(column) + ": " + hex +
                      " has no place in Windows-1252");
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_ansi_text <in.txt> <out.txt>\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    // The leading space follows the colon that the handler prints after the file name.
    if (!in) throw TextError(" cannot open");
    const std::string utf8{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string ansi = Convert(utf8);
    // Opened only after Convert succeeds, so a text error leaves any earlier output file
    // untouched.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(ansi.data(), static_cast<std::streamsize>(ansi.size()));
    out.close();
    if (!out) {
      // A failed write removes the file, so no partial output is left behind.
      std::remove(argv[2]);
      std::fprintf(stderr, "make_ansi_text: %s: cannot write\n", argv[2]);
      return 1;
    }
  } catch (const TextError& error) {
    std::fprintf(stderr, "make_ansi_text: %s:%s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
