#pragma once

#include <QBrush>
#include <QColor>
#include <vector>

#include "limits/limit_zones.h"

namespace quorvik1 {

// The plot area's background with the limit zones as horizontal bands, for
// a value axis from axisLow (bottom) to axisHigh (top): a brush relative to
// the area it fills, so it needs no redoing when the chart is resized, and
// lies beneath everything the chart draws. Without zones, plain.
QBrush limitBandsBrush(const std::vector<LimitZone>& zones, double axisLow, double axisHigh, const QColor& plain);

}  // namespace quorvik1
