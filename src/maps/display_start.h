// What the map displays add to the display clock (screen/display_clock.h):
// the wait between updates, the change of satellite with the arrow keys,
// switching rotor tracking on and the satellite selection.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "radio/station_links.h"
#include "screen/display_clock.h"
#include "time/julian.h"

namespace maps {

// Idles until the clock has reached `until` (seconds, hundredths) or a key
// is waiting: the map displays update no faster than the picture can change,
// and a key is answered within one idle step.
void wait_for_update(std::int64_t until_seconds, int until_hundredths);

// Next (+1) or previous (-1) satellite slot with a name, wrapping around;
// the start slot itself when no other has one.
int next_satellite_slot(int index, int direction);

// Rotor tracking starts as in every display (no message without a rotor:
// the map has no message row).
using screen::start_rotor_tracking;

// Selection of a satellite with a name, as the real-time displays start;
// false when the user quit.
bool select_display_satellite(data::SatRecord& rec);

}  // namespace maps
