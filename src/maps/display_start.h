// What the real-time map displays share with the real-time text displays:
// the displayed instant (clock plus TimeOffset), the start from an entered
// epoch, the wait between updates, the change of satellite with the arrow
// keys and switching rotor tracking on. Kept in one small file so that it
// can move to the real-time subsystem's start routine.
#pragma once

#include "radio/station_links.h"

#include <cstdint>

#include "data/records.h"
#include "time/julian.h"

namespace maps {

// Seconds between the clock and the displayed instant.
std::int32_t time_offset_for_epoch(timecal::JulianDay epoch);

// Displayed instant t = clock + offset (32-bit seconds, as the clock text
// of the displays shows them).
std::int32_t displayed_instant(std::int32_t time_offset);

// The JulianDay of a displayed instant (through the date form, as the clock
// conversion goes).
timecal::JulianDay displayed_julian_day(std::int32_t t);

// Sidereal reference for the calendar year of a displayed instant.
void set_reference_year_of(std::int32_t t);

// asctime form of a displayed instant in UTC ("Sun Jan 21 12:00:00 2018").
void instant_text(std::int32_t t, char (&text)[32]);

// Idles until the clock has reached `until` (seconds, hundredths) or a key
// is waiting: the map displays update no faster than the picture can change,
// and a key is answered within one idle step.
void wait_for_update(std::int64_t until_seconds, int until_hundredths);

// Next (+1) or previous (-1) satellite slot with a name, wrapping around;
// the start slot itself when no other has one.
int next_satellite_slot(int index, int direction);

// Switches rotor tracking on when the station has a rotor ("Y" first): the
// link connects on its own thread, and a driver that does not answer ends
// the tracking at the next update; false (no message) without a rotor.
bool start_rotor_tracking(radio::StationLinks& links);

// Selection of a satellite with a name, as the real-time displays start;
// false when the user quit.
bool select_display_satellite(data::SatRecord& rec);

}  // namespace maps
