// How the real-time displays wait between updates: idling through the
// platform (almost no CPU) until the update is due or a key is waiting, so
// that a key is answered at once whatever the update interval.
#pragma once

#include <cstdint>
#include <functional>

#include "orbit/state.h"
#include "screen/display_clock.h"

namespace realtime {

// Least time between two updates of a display that updates as often as it
// can: the screen is presented at about this rate anyway.
constexpr int FastRefreshMilliseconds = 50;

// Idles until due() holds or a key is waiting (or RunState is 0). True when
// the update is due.
bool wait_for_update(const std::function<bool()>& due);

// The pass search of a display: steered like the menu functions' searches,
// but a key stays queued while a subfunction code waits to be acted on, so
// that keys typed during a long search are not lost.
orbit::SearchControl display_search_control();

using screen::clock_milliseconds;

}  // namespace realtime
