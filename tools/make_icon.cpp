// Turns text pixel maps (pixel_map.h) into a Windows icon file with 16-colour images.
//
//   make_icon <out.ico> <size> <map.txt> [<size> <map.txt>]...
//
// Each map becomes one image: a 4-bit bitmap with the standard palette and an AND mask. A map of
// the wrong size or with an unknown character fails the build with the file and line at fault.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pixel_map.h"

namespace {

using pixel_map::kPalette;
using pixel_map::kTransparent;
using pixel_map::MapError;
using pixel_map::PixelMap;
using pixel_map::Rgb;

class ByteWriter {
 public:
  void U8(unsigned value) { bytes_.push_back(static_cast<char>(value & 0xFF)); }
  void U16(unsigned value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void Append(const std::string& more) { bytes_ += more; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Bitmap rows are padded to whole 32-bit words.
int RowBytes(int width, int bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

// One icon image: header, palette, colour bits, then the AND mask, both bottom-up. Transparent
// pixels are black in the colour bits and set in the mask, so that the screen shows through.
std::string EncodeImage(const PixelMap& map) {
  ByteWriter out;
  const int colour_row = RowBytes(map.size, 4);
  const int mask_row = RowBytes(map.size, 1);
  out.U32(40);
  out.U32(static_cast<std::uint32_t>(map.size));
  out.U32(static_cast<std::uint32_t>(map.size * 2));  // the colour bits and the mask together
  out.U16(1);
  out.U16(4);
  out.U32(0);
  out.U32(static_cast<std::uint32_t>((colour_row + mask_row) * map.size));
  out.U32(0);
  out.U32(0);
  out.U32(16);
  out.U32(0);
  for (const Rgb& colour : kPalette) {
    out.U8(colour.blue);
    out.U8(colour.green);
    out.U8(colour.red);
    out.U8(0);
  }
  for (int y = map.size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(colour_row), '\0');
    for (int x = 0; x < map.size; ++x) {
      const int colour = map.At(x, y);
      const unsigned nibble = colour == kTransparent ? 0u : static_cast<unsigned>(colour);
      auto& byte = row[static_cast<std::size_t>(x / 2)];
      byte =
          static_cast<char>(static_cast<unsigned char>(byte) | (x % 2 == 0 ? nibble << 4 : nibble));
    }
    out.Append(row);
  }
  for (int y = map.size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(mask_row), '\0');
    for (int x = 0; x < map.size; ++x) {
      if (map.At(x, y) != kTransparent) continue;
      auto& byte = row[static_cast<std::size_t>(x / 8)];
      byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80u >> (x % 8)));
    }
    out.Append(row);
  }
  return out.Bytes();
}

std::string EncodeIcon(const std::vector<PixelMap>& maps) {
  ByteWriter out;
  out.U16(0);
  out.U16(1);  // an icon, not a cursor
  out.U16(static_cast<unsigned>(maps.size()));
  std::vector<std::string> images;
  for (const PixelMap& map : maps) images.push_back(EncodeImage(map));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(maps.size());
  for (std::size_t i = 0; i < maps.size(); ++i) {
    out.U8(static_cast<unsigned>(maps[i].size));
    out.U8(static_cast<unsigned>(maps[i].size));
    out.U8(16);
    out.U8(0);
    out.U16(1);
    out.U16(4);
    out.U32(static_cast<std::uint32_t>(images[i].size()));
    out.U32(offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out.Append(image);
  return out.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) {
    std::fprintf(stderr, "usage: make_icon <out.ico> <size> <map.txt> [<size> <map.txt>]...\n");
    return 2;
  }
  try {
    std::vector<PixelMap> maps;
    for (int i = 2; i < argc; i += 2)
      maps.push_back(pixel_map::ReadMap(argv[i + 1], pixel_map::ParseSize(argv[i])));
    const std::string icon = EncodeIcon(maps);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
    out.close();
    if (!out) throw MapError(std::string(argv[1]) + ": cannot write");
  } catch (const MapError& error) {
    std::fprintf(stderr, "make_icon: %s\n", error.what());
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
