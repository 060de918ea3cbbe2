#pragma once

#include <QFont>

namespace quorvik1 {

// The window was laid out for MS Sans Serif; the desktop's own sans face at
// the same point size stands in for it.
QFont panelFont(qreal pointSize, bool bold = false);

// Courier New 9 pt, for the input box: a fixed pitch keeps the columns of a
// decoder's log lined up.
QFont inputFont();

}  // namespace quorvik1
