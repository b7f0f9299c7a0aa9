/*
 * Waits between map updates, steps through the satellite table and selects a satellite.
 * wait_for_update polls the clock and idles until a deadline or a key. next_satellite_slot walks
 * the table as a ring. Selection is passed to the report module.
 */
#include "maps/display_start.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "screen/report_start.h"
#include "screen/rotor.h"
#include "screen/display_clock.h"
#include "time/julian.h"

namespace maps {

void wait_for_update(std::int64_t until_seconds, int until_hundredths) {
    while (!platform::key_waiting()) {
        const platform::ClockReading now = platform::clock_now();
        // The deadline is met when the seconds have passed it, or when the seconds are equal and
        // the hundredths have reached it. With a deadline of (100, 50), a reading of (100, 49)
        // keeps waiting and (100, 50) returns.
        if (now.seconds > until_seconds || (now.seconds == until_seconds && now.hundredths >= until_hundredths))
            return;
        platform::idle();
    }
}

int next_satellite_slot(int index, int direction) {
    int k = index;
    for (int n = 0; n < data::SatSlots; ++n) {
        // Adding SatSlots before the modulo keeps k non-negative when stepping back, so slot 0
        // with direction -1 gives SatSlots - 1. The loop runs SatSlots times, so the start slot is
        // tested last and is returned when it is the only slot with a name.
        k = (k + direction + data::SatSlots) % data::SatSlots;
        if (data::SatTable[static_cast<std::size_t>(k)].name[0] != 0) return k;
    }
    return index;
}

bool select_display_satellite(data::SatRecord& rec) { return reports::select_report_satellite(rec, false); }

}  // namespace maps
