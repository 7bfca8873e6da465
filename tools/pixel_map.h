// Text pixel maps, the source of every picture the build draws (icons/README.md): one character per
// pixel, the 16 standard Windows colours, lower case for the dark half and upper case for the
// bright half, '.' transparent.
//
//   k black       r dark red   g dark green  y olive    b navy    m purple   c teal   w silver
//   K dark grey   R red        G green       Y yellow   B blue    M magenta  C cyan   W white
//
// A map of the wrong size or with an unknown character fails with the file and line at fault.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pixel_map {

constexpr int kTransparent = -1;

struct Rgb {
  std::uint8_t red, green, blue;
};

// The standard 16-colour palette in its usual order; index 8 and up are the bright colours.
constexpr std::array<Rgb, 16> kPalette{{{0x00, 0x00, 0x00},
                                        {0x80, 0x00, 0x00},
                                        {0x00, 0x80, 0x00},
                                        {0x80, 0x80, 0x00},
                                        {0x00, 0x00, 0x80},
                                        {0x80, 0x00, 0x80},
                                        {0x00, 0x80, 0x80},
                                        {0xC0, 0xC0, 0xC0},
                                        {0x80, 0x80, 0x80},
                                        {0xFF, 0x00, 0x00},
                                        {0x00, 0xFF, 0x00},
                                        {0xFF, 0xFF, 0x00},
                                        {0x00, 0x00, 0xFF},
                                        {0xFF, 0x00, 0xFF},
                                        {0x00, 0xFF, 0xFF},
                                        {0xFF, 0xFF, 0xFF}}};

constexpr std::string_view kColourLetters = "krgybmcwKRGYBMCW";

class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PixelMap {
  int size = 0;
  std::vector<int> pixels;  // row by row from the top; a palette index or kTransparent

  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

inline int ColourOf(char letter) {
  if (letter == '.') return kTransparent;
  const auto found = kColourLetters.find(letter);
  return found == std::string_view::npos ? -2 : static_cast<int>(found);
}

inline PixelMap ReadMap(const std::string& path, int size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MapError(path + ": cannot open");
  PixelMap map{size, {}};
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    ++row;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(row) + ": ";
    if (row > size) throw MapError(where + "more than " + std::to_string(size) + " rows");
    if (static_cast<int>(line.size()) != size) {
      throw MapError(where + std::to_string(line.size()) + " characters, expected " +
                     std::to_string(size));
    }
    for (std::size_t column = 0; column < line.size(); ++column) {
      const int colour = ColourOf(line[column]);
      if (colour == -2) {
        throw MapError(where + "unknown character '" + std::string(1, line[column]) +
                       "' in column " + std::to_string(column + 1));
      }
      map.pixels.push_back(colour);
    }
  }
  if (row != size) {
    throw MapError(path + ": " + std::to_string(row) + " rows, expected " + std::to_string(size));
  }
  return map;
}

inline int ParseSize(const std::string& text) {
  int size = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9' || size > 255) throw MapError("bad size '" + text + "'");
    size = size * 10 + (digit - '0');
  }
  // The icon directory keeps sizes in one byte.
  if (size < 1 || size > 255) throw MapError("bad size '" + text + "'");
  return size;
}

}  // namespace pixel_map
