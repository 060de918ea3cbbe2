#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvik1::fuzz {

// A broken property ends the run the way a crash does, so libFuzzer keeps
// the input and the corpus replay fails.
[[noreturn]] inline void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void Require(bool holds, std::string_view what) {
  if (!holds) Fail(what);
}

}  // namespace quorvik1::fuzz
