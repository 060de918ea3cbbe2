/*
 * Builds the window icon from the compiled-in pictures, registering them first so the path
 * resolves.
 */
#include "about/application_icon.h"

#include <QString>

#include "about/about_resources.h"

namespace quorvik1 {

QIcon applicationIcon() {
  loadAboutResources();
  return QIcon(QStringLiteral(":/about/images/quorvik1-decoder.png"));
}

}  // namespace quorvik1
