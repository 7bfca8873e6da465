// Turns a text pixel map (pixel_map.h) into a PNG picture, each pixel drawn as a square of
// <scale> x <scale> pixels, for the browser extension's icons.
//
//   make_png <out.png> <size> <map.txt> <scale>
//
// The picture is indexed: the 16 standard colours and one fully transparent entry. The image
// data is stored in uncompressed deflate blocks, so the same map always gives the same bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "pixel_map.h"

namespace {

using pixel_map::MapError;
using pixel_map::PixelMap;

class ByteWriter {
 public:
  void U8(unsigned value) { bytes_.push_back(static_cast<char>(value & 0xFF)); }
  // PNG and zlib numbers are big-endian.
  void U16(unsigned value) {
    U8(value >> 8);
    U8(value);
  }
  void U32(std::uint32_t value) {
    U16(value >> 16);
    U16(value & 0xFFFF);
  }
  void Append(std::string_view more) { bytes_ += more; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : bytes) {
    a = (a + static_cast<unsigned char>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void Chunk(ByteWriter& out, std::string_view type, std::string_view data) {
  out.U32(static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  out.Append(typed);
  out.U32(Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(std::string_view raw) {
  ByteWriter out;
  out.U8(0x78);
  out.U8(0x01);
  constexpr std::size_t kBlock = 65535;
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min(kBlock, raw.size() - offset);
    const bool last = offset + length == raw.size();
    out.U8(last ? 1 : 0);
    // The block's length and its complement, little-endian unlike the rest.
    out.U8(length & 0xFF);
    out.U8(length >> 8);
    out.U8(~length & 0xFF);
    out.U8((~length >> 8) & 0xFF);
    out.Append(raw.substr(offset, length));
    offset += length;
  } while (offset < raw.size());
  out.U32(Adler32(raw));
  return out.Bytes();
}

// Palette entry 0 is transparent; the map's colour n is entry n + 1.
std::string EncodePng(const PixelMap& map, int scale) {
  const int side = map.size * scale;
  std::string raw;
  for (int y = 0; y < side; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < side; ++x) {
      raw.push_back(static_cast<char>(map.At(x / scale, y / scale) + 1));
    }
  }
  ByteWriter header;
  header.U32(static_cast<std::uint32_t>(side));
  header.U32(static_cast<std::uint32_t>(side));
  header.U8(8);  // bits per index
  header.U8(3);  // indexed colour
  header.U8(0);
  header.U8(0);
  header.U8(0);
  ByteWriter palette;
  palette.U8(0);
  palette.U8(0);
  palette.U8(0);
  for (const pixel_map::Rgb& colour : pixel_map::kPalette) {
    palette.U8(colour.red);
    palette.U8(colour.green);
    palette.U8(colour.blue);
  }

  ByteWriter out;
  out.Append("\x89PNG\r\n\x1a\n");
  Chunk(out, "IHDR", header.Bytes());
  Chunk(out, "PLTE", palette.Bytes());
  Chunk(out, "tRNS", std::string(1, '\0'));  // entry 0 transparent, all others opaque
  Chunk(out, "IDAT", StoredZlib(raw));
  Chunk(out, "IEND", "");
  return out.Bytes();
}

int ParseScale(const std::string& text) {
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1) {
    throw MapError("bad scale '" + text + "'");
  }
  return std::stoi(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_png <out.png> <size> <map.txt> <scale>\n");
    return 2;
  }
  try {
    const PixelMap map = pixel_map::ReadMap(argv[3], pixel_map::ParseSize(argv[2]));
    const std::string png = EncodePng(map, ParseScale(argv[4]));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) throw MapError(std::string(argv[1]) + ": cannot write");
  } catch (const MapError& error) {
    std::fprintf(stderr, "make_png: %s\n", error.what());
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
