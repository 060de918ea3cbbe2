#pragma once

namespace quorvik1 {

// Registers the pictures compiled into this library. A static library's
// resources are dropped by the linker unless something asks for them, so
// every user of a picture calls this first; calls after the first do nothing.
void loadAboutResources();

}  // namespace quorvik1
