#pragma once

#include "listening/impulse_blanker.h"
#include "listening/listener.h"
#include "listening/resampler.h"
#include "listening/signal_chain.h"

namespace quorvik1::listening {

// Every tuning number of listening, stage by stage as the listener owns
// them: its own, the resampler's and the impulse blanker's, and those of
// each signal chain (its tone finder with the frequency track, baseband,
// squelch, and the line decoder with its levels, speed, phase, search and
// grammar). The defaults are the values in use; a bench varies one by
// setting it here.
struct ListeningTuning {
  ListenerTuning listener;
  ResamplerTuning resampler;
  ImpulseBlankerTuning blanker;
  SignalChainTuning chain;
};

}  // namespace quorvik1::listening
