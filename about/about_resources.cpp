#include "about/about_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it is used, so it
// must stand outside any namespace.
static void registerAboutResources() { Q_INIT_RESOURCE(about); }

namespace quorvik1 {

void loadAboutResources() {
  static const bool registered = [] {
    registerAboutResources();
    return true;
  }();
  (void)registered;
}

}  // namespace quorvik1
