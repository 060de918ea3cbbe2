#pragma once

#include <QIcon>

namespace quorvik1 {

// The 64 x 64 icon of both windows.
QIcon applicationIcon();

}  // namespace quorvik1
