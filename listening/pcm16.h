#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvik1::listening {

// Signed 16-bit little-endian samples, scaled to -1..1: as many whole
// samples as bytes and out both hold. Returns how many it wrote.
inline std::size_t decodePcm16(std::span<const unsigned char> bytes, std::span<float> out) {
  const std::size_t samples = std::min(bytes.size() / 2, out.size());
  for (std::size_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    out[i] = static_cast<float>(value) / 32768.0F;
  }
  return samples;
}

}  // namespace quorvik1::listening
