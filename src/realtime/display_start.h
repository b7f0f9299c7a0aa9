// The start of every real-time display (text displays D, F, H and the map
// displays E, G): the pass windows, the epoch entry and the offset of the
// displayed clock, plus the conversions of a displayed instant that every
// display makes.
//
// Use: a display has chosen its satellite (if any), then calls
//   realtime::start_display(t, realtime::TimeOffset, epoch_text, status,
//                           mode_letter, windows);
// and returns when shell::RunState is 0. Afterwards the displayed instant is
// realtime::displayed_now(), and realtime::julian_day_of(t) its JulianDay.
#pragma once

#include <array>
#include <cstdint>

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
// RunState 1, ScreenLineCount 1, ModelStep 0.0 and offset 0; runs the epoch
// entry. Unless the user quit (RunState 0): displayed = the clock after the
// entry, ModelTime = its JulianDay, offset = (entered epoch - that JulianDay)
// x 86400 s, rounded to whole seconds. status is the epoch entry's.
void start_display(std::int64_t& displayed, std::int32_t& offset, char* epoch_text, std::int16_t& status,
                   char& mode_letter, PassWindows& windows);

// (epoch - now) in whole seconds, rounded; held within 32 bits.
std::int32_t offset_seconds(timecal::JulianDay epoch, timecal::JulianDay now);

// The instant of a clock value (seconds since 1970, UTC) through the date
// text form, as every display converts it.
timecal::JulianDay julian_day_of(std::int64_t seconds);
// Clock + TimeOffset.
std::int64_t displayed_now();
// Calendar year (UTC) of a clock value.
double calendar_year_of(std::int64_t seconds);
// The first 24 characters of the clock text of an instant, in UTC or in
// local time.
void utc_text(std::int64_t seconds, char (&text)[25]);
void local_text(std::int64_t seconds, char (&text)[25]);

}  // namespace realtime
