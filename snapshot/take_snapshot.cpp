#include "snapshot/take_snapshot.h"

namespace quorvik1 {

std::chrono::year_month_day LocalToday() { return {}; }

void TakeSnapshot(const SnapshotControls&, const DateSource&) {}

}  // namespace quorvik1
