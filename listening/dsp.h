#pragma once

// liquid-dsp speaks std::complex when <complex> comes first.
#include <complex>
#include <memory>
#include <type_traits>

#include <liquid/liquid.h>

namespace quorvik1::listening {

using Complex = std::complex<float>;

// Frees a C library's object with the function the library gives for it.
template <auto Destroy>
struct DestroyWith {
  template <class T>
  void operator()(T* object) const {
    if (object) Destroy(object);
  }
};

// A C library's object (a pointer typedef such as liquid-dsp's nco_crcf),
// owned: freed once, movable, never copied.
template <class Pointer, auto Destroy>
using Owned = std::unique_ptr<std::remove_pointer_t<Pointer>, DestroyWith<Destroy>>;

using OwnedOscillator = Owned<nco_crcf, &nco_crcf_destroy>;
using OwnedComplexDecimator = Owned<firdecim_crcf, &firdecim_crcf_destroy>;
using OwnedRealDecimator = Owned<firdecim_rrrf, &firdecim_rrrf_destroy>;
using OwnedResampler = Owned<msresamp_rrrf, &msresamp_rrrf_destroy>;

}  // namespace quorvik1::listening
