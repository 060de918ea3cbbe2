#pragma once

#include <functional>
#include <span>

#include "listening/audio_source.h"
#include "listening/listener.h"
#include "listening/stop_signal.h"

namespace quorvik1::listening {

// Whatever else wants to see the audio on its way (a waterfall, a level
// meter, progress), block by block, after the listener has had it.
using BlockWatcher = std::function<void(std::span<const float> block)>;

// Moves the audio of any source through a listener until the source ends or
// stop is asked for, and then finishes the listener, so the transmission in
// progress is handed out as if silence followed. When the source fails, the
// listener is finished as well before the AudioError goes on: what was heard
// until then is never lost. Returns false when it ended because stop was
// asked for.
bool pumpAudio(AudioSource& source, Listener& listener, const StopSignal* stop = nullptr,
               const BlockWatcher& watcher = {});

}  // namespace quorvik1::listening
