#pragma once

#include <cstdint>

namespace quorvik1::sharing {

// How far sharing has got, as the Station dialog shows it.
struct QueueCounts {
  std::uint64_t pending = 0;  // of the frames a run would send
  std::uint64_t accepted = 0;
  std::uint64_t rejected = 0;
};

}  // namespace quorvik1::sharing
