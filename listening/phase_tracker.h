#pragma once

#include <optional>
#include <vector>

#include "listening/line_decoder.h"
#include "listening/morse_search.h"

namespace quorvik1::listening {

// The tone's phase along a transmission, from the marks of a first reading,
// as a unit phasor per block of samples: a small frequency offset, then the
// phase averaged over about a second around each moment. None when the marks do not hold one phase, as with a
// transmitter whose phase jumps from mark to mark.
std::optional<std::vector<Complex>> trackPhase(const Transmission& t, const std::vector<Mark>& marks, int block);

}  // namespace quorvik1::listening
