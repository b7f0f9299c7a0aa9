// Element preparation: the keplerian set of the current satellite turned
// into what propagation needs at ModelTime (PreparedElements).
#pragma once

#include "orbit/state.h"
#include "data/records.h"

namespace orbit {

// Mean motion with drag above which a satellite counts as decayed (rev/day).
constexpr double DecayedMeanMotion = 19.0;

// Prepares PreparedElements for the record at ModelTime; the home station's
// latitude (data::Qth) sizes the pass search's step. Reads AttitudeVector
// for attitude-stabilised satellites (stabType 0).
void prepare_elements(const data::SatRecord& rec);

// For stabType 0: AttitudeVector from the record's bahnLat/bahnLong.
void set_attitude_vector(const data::SatRecord& rec);

// Prepared mean motion above 19 rev/day.
bool is_decayed();

// The relative-motion factor |1 - sqrt|cos(lat) cos(i)| / n| of the search
// step never goes below this, so that a satellite that keeps pace with the
// observer's horizon still gets a finite step.
constexpr double MinRelativeMotion = 1e-3;

}  // namespace orbit
