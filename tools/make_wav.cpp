// Makes the sound played when all cookies are deleted: half a second of a cookie crumbling away,
// a falling whoosh of filtered noise with crumbs ticking in it that grow sparse and soft.
//
//   make_wav <out.wav>
//
// The noise comes from a fixed seed, so every build writes the same file: 22050 Hz, 16-bit mono
// PCM in a plain RIFF/WAVE container.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kSeconds = 0.45;
constexpr double kPeak = 0.5;  // about -6 dB below full scale: a soft sound, not a bang

// A small deterministic noise source; the standard engines are free to differ between libraries.
class Noise {
 public:
  double Next() {  // uniform in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
  }
  double Unit() { return (Next() + 1.0) / 2.0; }

 private:
  std::uint64_t state_ = 0x4B72756D656C2773ULL;
};

// A state-variable filter; its band-pass output gives the noise its pitch.
class BandPass {
 public:
  double Step(double input, double cutoff_hz, double damping) {
    const double f = 2.0 * std::sin(std::numbers::pi * cutoff_hz / kSampleRate);
    low_ += f * band_;
    const double high = input - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  double low_ = 0.0;
  double band_ = 0.0;
};

std::vector<double> Synthesize() {
  const int count = static_cast<int>(kSeconds * kSampleRate);
  std::vector<double> samples(static_cast<std::size_t>(count));
  Noise noise;
  BandPass whoosh;
  BandPass crumbs;
  int crumb_left = 0;
  double crumb_gain = 0.0;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count;  // 0 .. 1 over the sound
    const double attack = std::min(1.0, i / (0.012 * kSampleRate));
    const double decay = std::exp(-4.0 * t);

    // The whoosh falls from a hiss to a rumble.
    const double cutoff = 2800.0 * std::pow(250.0 / 2800.0, t);
    double value = 0.9 * attack * decay * whoosh.Step(noise.Next(), cutoff, 0.7);

    // Crumbs: short bursts that come often at first and seldom at the end.
    if (crumb_left == 0 && noise.Unit() < 0.004 * (1.0 - t) * (1.0 - t)) {
      crumb_left = static_cast<int>((0.002 + 0.004 * noise.Unit()) * kSampleRate);
      crumb_gain = (0.6 + 0.4 * noise.Unit()) * decay;
    }
    if (crumb_left > 0) {
      --crumb_left;
      value += 0.8 * crumb_gain * crumbs.Step(noise.Next(), 1900.0, 0.35);
    } else {
      crumbs.Step(0.0, 1900.0, 0.35);
    }

    // The last 30 ms fade to silence so that the sound ends without a click.
    const double tail = std::min(1.0, (count - 1 - i) / (0.03 * kSampleRate));
    samples[static_cast<std::size_t>(i)] = value * tail;
  }
  double loudest = 0.0;
  for (double sample : samples) loudest = std::max(loudest, std::abs(sample));
  if (loudest > 0.0) {
    for (double& sample : samples) sample *= kPeak / loudest;
  }
  return samples;
}

void Put16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::string EncodeWave(const std::vector<double>& samples) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  Put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);  // bytes per second
  Put16(out, 2);                // bytes per sample frame
  Put16(out, 16);               // bits per sample
  out += "data";
  Put32(out, data_bytes);
  for (double sample : samples) {
    const long level = std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0);
    Put16(out, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(level))));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wav <out.wav>\n");
    return 2;
  }
  const std::string wave = EncodeWave(Synthesize());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_wav: %s: cannot write\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
