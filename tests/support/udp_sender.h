#pragma once

#include <cstdint>
#include <string_view>

namespace quorvik1::test {

// A UDP port on 127.0.0.1 that nothing listens on just now.
std::uint16_t freeUdpPort();

// Sends 16-bit audio to 127.0.0.1:port from 127.0.0.1 as SDR programs do,
// at speed times real time, in datagrams of the sizes they use and some odd
// ones (an odd one carries a byte too many, which the listener drops).
// With strangerNoise, a stranger on 127.0.0.2 sends loud noise between them.
void sendUdpAudio(std::uint16_t port, std::string_view audio, double speed, bool strangerNoise = false);

}  // namespace quorvik1::test
