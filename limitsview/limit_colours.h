#pragma once

#include <QColor>

#include "limits/limits.h"

namespace quorvik1 {

// How a value outside its range is coloured, wherever it shows: its text (on
// white or on the selected channel's yellow), and the band beyond the limit
// on a chart, light enough for the values drawn over it. Words say the same
// beside every colour (describeValue).
QColor limitTextColour(LimitCheck::Level level);
QColor limitZoneColour(LimitCheck::Level level);

}  // namespace quorvik1
