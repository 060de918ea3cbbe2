#include "decoding/payload_writer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"
#include "decoding/symbol_alphabet.h"
#include "decoding/utf8.h"

namespace quorvik1 {
namespace {

// What each channel becomes for every reading, so that decoding a
// character is two loads.
struct DecodeTables {
  std::array<std::array<std::string_view, kReadingCount>, kStatusChannelCount> status{};
  // NaN where the channel keeps its stored number.
  std::array<std::array<double, kReadingCount>, kValueChannelCount> value{};
};

const MatrixCell* cellForReading(const ChannelInfo& info, int reading) {
  // A missing character leaves the key "C_" and the column alone, which for
  // two-digit columns is the key of symbol 1 ("C_16": symbol 1, column 6).
  if (reading == kMissingReading) return findMatrixCell("C_" + std::to_string(info.matrixColumn));
  if (reading == kOtherReading) return nullptr;
  return &cellAt(reading, info.matrixColumn);
}

const DecodeTables& decodeTables() {
  static const auto tables = [] {
    auto result = std::make_unique<DecodeTables>();
    for (const ChannelInfo& info : kChannelMap) {
      for (int reading = 0; reading < kReadingCount; ++reading) {
        if (info.kind == ChannelKind::Status) {
          const MatrixCell* cell = cellForReading(info, reading);
          result->status[info.number - 1][reading] = cell ? cell->text : std::string_view();
        } else {
          const MatrixCell* cell = info.kind == ChannelKind::Value ? cellForReading(info, reading) : nullptr;
          result->value[info.number - kFirstValueChannel][reading] =
              cell && cell->isNumber ? cell->number * info.scale : std::numeric_limits<double>::quiet_NaN();
        }
      }
    }
    return result;
  }();
  return *tables;
}

}  // namespace

void writeTimeLabel(std::u32string_view label, TelemetryFrame& frame) {
  // Encoded first and stored in one go: every keystroke rewrites the label
  // of every frame.
  char bytes[kTimeLabelLength * 4];
  std::size_t size = 0;
  for (const char32_t c : label) size += encodeUtf8(c, bytes + size);
  frame.TimeLabel.assign(bytes, size);
}

void writePayload(const PayloadReadings& readings, TelemetryFrame& frame) {
  const DecodeTables& tables = decodeTables();
  for (int channel = 1; channel <= kStatusChannelCount; ++channel) {
    const std::size_t i = static_cast<std::size_t>(channel - 1);
    frame.Status[channel] = tables.status[i][readings[i]];
  }
  for (int channel = kFirstValueChannel; channel <= kChannelCount; ++channel) {
    const double value = tables.value[static_cast<std::size_t>(channel - kFirstValueChannel)]
                                     [readings[static_cast<std::size_t>(channel - 1)]];
    // A select rather than a branch: which characters keep a value is
    // anybody's guess.
    frame.Value[channel] = std::isnan(value) ? frame.Value[channel] : value;
  }
}

}  // namespace quorvik1
