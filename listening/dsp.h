#pragma once

// liquid-dsp speaks std::complex when <complex> comes first.
#include <complex>

#include <liquid/liquid.h>

namespace quorvik1::listening {

using Complex = std::complex<float>;

}  // namespace quorvik1::listening
