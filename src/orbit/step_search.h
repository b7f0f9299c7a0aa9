// The pass search by plain steps: a hundredth of a revolution at a time,
// then halving to 1e-7 day (0.009 s). Slower than the crossing search but
// blind to nothing longer than a step; the reports take it where the
// crossing search cannot be used: on an orbit of about a revolution a day
// (MMS 1, Cluster) the coarse steps last days, jump over whole passes and
// bring back a pass already reported.
#pragma once

#include "data/records.h"
#include "orbit/pass_types.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace orbit {

constexpr double StepSearchFraction = 0.01;  // of a revolution: the steps
constexpr double StepSearchResolution = 1e-7;  // day: the halving ends there

// Elevation (deg) at t: elements prepared there, a full propagation, step 0.
double elevation_at(Model& m, const data::SatRecord& rec, timecal::JulianDay t);

// The first instant at or above the horizon between `below` and `above`
// (either order), by halving.
timecal::JulianDay first_above(Model& m, const data::SatRecord& rec, timecal::JulianDay below,
                               timecal::JulianDay above);

// The last instant at or above the horizon after `above` and before the
// later `below`, by halving; `above` itself when nothing between is above.
timecal::JulianDay last_above(Model& m, const data::SatRecord& rec, timecal::JulianDay above,
                              timecal::JulianDay below);

// What a pass in progress at the start means to the caller.
enum class PassInProgress {
    FromItsRise,  // it is the pass sought: its rise lies before the start
    SkipIt,       // it was reported already: the pass after it is sought
};

// The pass in progress at t0 or the next one (with SkipIt, the next pass
// that rises after t0) into pass. Returns CrossingFound with m.time at the
// set and m.step 0 (the state is that of the last halving step); or
// SearchStopped, SearchInterrupted, or SearchLimitReached (no crossing
// within the bound of a pass search, or the engine lost the satellite).
int pass_by_steps(Model& m, const data::SatRecord& rec, timecal::JulianDay t0, PassInProgress in_progress,
                  const SearchControl& ctl, PassPair& pass);

}  // namespace orbit
