// The countdown list of the multi-satellite display: for each group member,
// the time to its next AOS or, during a pass, to its LOS; two entries a row
// from row 17.
#pragma once

#include <cstdint>

#include "realtime/display_start.h"

namespace realtime {

constexpr int CountdownRow = 17;

// t: the displayed instant (seconds). Members are the SatGroupList positions
// holding a satellite with a name.
void draw_countdown_list(const PassWindows& windows, std::int64_t t);

}  // namespace realtime
