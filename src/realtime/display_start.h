// The start of every real-time display (text displays D, F, H and the map
// displays E, G): the pass windows, the epoch entry and the offset of the
// displayed clock, plus the conversions of a displayed instant that every
// display makes.
//
// Use: a display has chosen its satellite (if any), then calls
//   realtime::start_display(t, session.realtime.TimeOffset, epoch_text, status,
//                           mode_letter, windows);
// and returns when screen::RunState is 0. Afterwards the displayed instant is
// realtime::displayed_now(offset), and realtime::julian_day_of(t) its JulianDay.
#pragma once

#include <array>
#include <cstdint>

#include "screen/display_clock.h"
#include "time/julian.h"

namespace realtime {

// The pass a display counts down to: AOS and LOS as JulianDay and as clock
// instants on the displayed time scale (seconds since 1970).
struct PassWindow {
    timecal::JulianDay aos = -9999.0;
    timecal::JulianDay los = 0.0;
    std::int64_t aos_clock = 0;
    std::int64_t los_clock = 0;
    bool never_rises = false;  // the orbit never comes above the station's horizon
};

constexpr int GroupSlots = 14;
using PassWindows = std::array<PassWindow, GroupSlots>;

// LOS of a satellite that is not searched again (geostationary).
constexpr double NeverSearched = 1e200;

// Fills the windows (AOS -9999.0, LOS 0.0), sets the mode letter to a blank,
// RunState 1, ScreenLineCount 1, DefaultModel.step 0.0 and offset 0; runs the epoch
// entry. Unless the user quit (RunState 0): displayed = the clock after the
// entry, DefaultModel.time = its JulianDay, offset = (entered epoch - that JulianDay)
// x 86400 s, rounded to whole seconds. status is the epoch entry's.
void start_display(std::int64_t& displayed, std::int64_t& offset, char* epoch_text, std::int16_t& status,
                   char& mode_letter, PassWindows& windows);

// The conversions of the display clock every display shares.
using screen::calendar_year_of;
using screen::julian_day_of;
using screen::local_text;
using screen::offset_seconds;
using screen::utc_text;

// Clock + the offset of the displayed clock (TimeOffset).
std::int64_t displayed_now(std::int64_t offset);

}  // namespace realtime
