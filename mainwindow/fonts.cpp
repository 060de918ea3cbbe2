#include "mainwindow/fonts.h"

#include <QFontDatabase>

namespace quorvik1 {

QFont panelFont(qreal pointSize, bool bold) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

QFont inputFont() {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(9);
  font.setBold(false);  // set, not inherited from the bold window font
  return font;
}

}  // namespace quorvik1
