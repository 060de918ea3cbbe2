#include "about/menus.h"

namespace quorvik1 {

void AddMainMenus(QMenuBar&) {}
void ShowInfo() {}

}  // namespace quorvik1
