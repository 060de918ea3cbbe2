/*
 * Fixed RGB colours per level: a darker text colour and a lighter zone fill for alarm and for
 * warning. Within falls through to black text and a white fill.
 */
#include "limitsview/limit_colours.h"

namespace quorvik1 {

QColor limitTextColour(LimitCheck::Level level) {
  switch (level) {
    case LimitCheck::Level::Alarm:
      return {200, 0, 0};
    case LimitCheck::Level::Warning:
      return {176, 96, 0};
    case LimitCheck::Level::Within:
      break;
  }
  return {0, 0, 0};
}

QColor limitZoneColour(LimitCheck::Level level) {
  switch (level) {
    case LimitCheck::Level::Alarm:
      return {255, 200, 200};
    case LimitCheck::Level::Warning:
      return {255, 236, 190};
    case LimitCheck::Level::Within:
      break;
  }
  return {255, 255, 255};
}

}  // namespace quorvik1
