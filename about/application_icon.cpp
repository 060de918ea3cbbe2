#include "about/application_icon.h"

namespace quorvik1 {

QIcon ApplicationIcon() { return {}; }

}  // namespace quorvik1
