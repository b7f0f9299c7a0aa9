// The default orbit model (default_model.h) as the screens use it: the clock's year for the
// observer, the run control steering the pass search, the pass times shown
// on the screen, the sexagesimal field placed at the cursor.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace screen {

// Called where a search hands a pending key to the report key handler (it
// sets RunState to 0 on a stop key). Unset: the key stays queued.
inline void (*ReportKeyHook)() = nullptr;

// The clock as a JulianDay.
timecal::JulianDay julian_day_now();

// Makes the position the default model's observer, with the sidereal
// reference of the clock's calendar year, and the home station (data::Qth)
// its station. Returns the geocentric latitude (rad).
double set_observer(double latitude, double longitude, double height);

// The search control of the menu functions: SlowMode, RunState 0 stops, a
// key ends the search at once while MenuBusy is set, else ReportKeyHook reads it.
orbit::SearchControl search_control();

// The pass search on the default model, steered by search_control().
int find_crossing(const data::SatRecord& rec);

// next_pass on the default model, steered by search_control(). The times of
// a found pass are shown from row on (show_pass_times) unless MenuCode is 4
// or 5 (the displays that show them their own way).
int next_pass(const data::SatRecord& rec, timecal::JulianDay& now, orbit::PassPair& pass, std::int64_t& aos_clock,
              std::int64_t& los_clock, std::int64_t clock_now, int row);

// AOS and LOS clock texts "... UTC" at (row, 6) and (row + 1, 6), the length
// in minutes at (row + 2, 11).
void show_pass_times(std::int64_t aos_clock, std::int64_t los_clock, int row);

// sDD:MM:SS into text (at least 10 bytes); moves the cursor to (row, column)
// unless MenuCode is 9 (the visual table writes the text into its line).
void format_sexagesimal(char* text, double value, int row, int column);

}  // namespace screen
