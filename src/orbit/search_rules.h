// What every pass search keeps to, whichever engine it steps: the caller's
// stop request and keys, the bounds in time and in work, the clock times of
// what it found, and the return to the caller's instant.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "orbit/pass_types.h"
#include "orbit/state.h"

namespace orbit::search {

bool stopped(const SearchControl& ctl);
bool key_waiting(const SearchControl& ctl);
// A key waiting: true when the search must return at once so that the menu
// can read it; otherwise the report key handler gets it.
bool key_interrupts(const SearchControl& ctl);

// Days a search may go from its start: 30 days or 10 revolutions.
double search_limit(const Model& m);

// The work bound of one crossing search on an engine not bound to the
// classic step sequence. Its steps are sized to the distance from the
// horizon plane, so a real search needs few: the most one took over the
// 979 sets of a full catalogue, 30 days from four stations (80N, the
// equator, 60N, 70S), was about 4,000 propagations. The bound leaves ten
// times that, and ends the searches of hostile sets (a mean motion near
// zero, whose time bound of 10 revolutions is out of reach) within a
// fraction of a second where the classic bound would take seconds.
constexpr std::uint64_t RefinedSearchPropagationLimit = 40000;
// The work bound of one search with the model's engine.
std::uint64_t work_limit(const Model& m);

// The engine gave no position at the model time (SGP4's error statuses:
// decayed, eccentricity or mean motion out of range, a position beyond any
// orbit). The last position stays, so the height above the horizon would
// never change again, or a set that decayed would come back: a search ends
// there as at its bound.
bool engine_lost(const Model& m);

// Past the time bound or the work bound; also true for a time that is not a
// number, so that bad elements end the search.
bool beyond_limit(const Model& m, timecal::JulianDay t);

// Clock seconds of instant t, given the clock at `now`.
std::int64_t clock_at(timecal::JulianDay t, timecal::JulianDay now, std::int64_t clock_now);
// Back to the caller's instant after a search that did not complete.
void return_to(Model& m, timecal::JulianDay now, const data::SatRecord& rec);
// next_pass's answer for a satellite that never rises here.
int never_rises(Model& m, const data::SatRecord& rec, timecal::JulianDay now, PassPair& pass,
                std::int64_t& aos_clock, std::int64_t& los_clock);

}  // namespace orbit::search
