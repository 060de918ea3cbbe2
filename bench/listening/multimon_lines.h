#pragma once

// The comparison decoder of the listener's benchmarks (multimon-ng, which
// only the benchmarks use), run on the same audio as ours.

#include <sndfile.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/morse_synth.h"

namespace quorvik1::bench {

// The lines multimon-ng hears in audio at rate, by way of a WAV file in
// folder; none when it cannot be run.
inline std::vector<std::string> multimonLines(const std::vector<float>& audio, double rate, const std::string& folder) {
  const std::string wav = folder + "/comparison.wav";
  const std::string out = folder + "/multimon.txt";
  testing::writeSound(wav, audio, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const std::string command = "sox -q " + wav +
                              " -t raw -r 22050 -e signed -b 16 -c 1 - | multimon-ng -q -t raw -a MORSE_CW - > " + out +
                              " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // Unknown codes come as <...>: one wrong character each.
  const std::string heard = std::regex_replace(text.str(), std::regex("<[^>]*>"), "*");
  std::vector<std::string> lines;
  std::stringstream split(heard);
  std::string line;
  while (std::getline(split, line)) lines.push_back(line);
  return lines;
}

}  // namespace quorvik1::bench
