// The clock of the real-time displays D, E, F, G and H: the displayed
// instant is the clock plus an offset that the entered epoch sets, kept in
// 64-bit seconds since 1970 (UTC) so that no display wraps in 2038; the
// conversions of a displayed instant that every display makes; the start of
// rotor tracking.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "radio/station_links.h"
#include "time/julian.h"

namespace screen {

// (epoch - now) in whole seconds, rounded: two instants of whole seconds
// differ by a whole number of seconds only up to the JulianDay's
// resolution, and truncating lost a second about every other time. An epoch
// that is no number gives 0.
std::int64_t offset_seconds(timecal::JulianDay epoch, timecal::JulianDay now);
// The offset of an entered epoch from the clock now.
std::int64_t offset_for_epoch(timecal::JulianDay epoch);

// Clock + offset.
std::int64_t displayed_instant(std::int64_t offset);
// The instant of a clock value through the date text form, as every display
// converts it.
timecal::JulianDay julian_day_of(std::int64_t seconds);
// Calendar year (UTC) of a clock value.
double calendar_year_of(std::int64_t seconds);
// Sidereal reference of the default model for the calendar year of an instant.
void set_reference_year_of(std::int64_t seconds);

// The first 24 characters of the clock text of an instant, in UTC or in
// local time.
void utc_text(std::int64_t seconds, char (&text)[25]);
void local_text(std::int64_t seconds, char (&text)[25]);
// The whole clock text in UTC ("Sun Jan 21 12:00:00 2018").
void instant_text(std::int64_t seconds, char (&text)[32]);

// While the rotor or the radio follows a displayed instant that is not the
// clock's (an epoch accepted some seconds after its prompt opened, or
// another epoch), the displays say how far it is and name the key that
// brings it back; "" when the offset is under a second.
std::string offset_notice(std::int64_t offset);

// Rotor tracking asked for at a station whose Rotor field is not Y: how to
// turn it on.
constexpr const char* NoRotorMessage = "No rotor: set Rotor: to Y in the QTH editor (N) to track with it";

// The clock in milliseconds, as the displays pace their updates and links.
std::int64_t clock_milliseconds();

// Rotor tracking of a display starts when the station's rotor text starts
// with Y: the last pointing is forgotten (so that the next update sends) and
// the link connects and clears the table on its own thread; a link that
// cannot be made ends the tracking at a later update. False: the station
// has no rotor.
bool start_rotor_tracking(radio::StationLinks& links);

// At an update with rotor tracking on, for the followed satellite: the
// classic rule (when `due`, the position if it moved more than a degree),
// or, with route planning on, the planned route (AOS position ahead of AOS,
// the route through the pass, parking after LOS).
void follow_with_rotor(radio::StationLinks& links, const data::SatRecord& rec, const orbit::SatStateRecord& state,
                       std::int64_t displayed, bool due);

}  // namespace screen
