// Element preparation: the keplerian set of a satellite turned into what
// propagation needs at the model's time.
#pragma once

#include "data/records.h"
#include "orbit/state.h"

namespace orbit {

// Mean motion with drag above which a satellite counts as decayed (rev/day).
constexpr double DecayedMeanMotion = 19.0;

// Prepares m.elements for the record at m.time; the home station's latitude
// (m.station) sizes the pass search's step. Reads m.attitude for
// attitude-stabilised satellites (stabType 0).
void prepare_elements(Model& m, const data::SatRecord& rec);

// For stabType 0: m.attitude from the record's bahnLat/bahnLong.
void set_attitude_vector(Model& m, const data::SatRecord& rec);

// Prepared mean motion above 19 rev/day.
bool is_decayed(const Model& m);

// The relative-motion factor |1 - sqrt|cos(lat) cos(i)| / n| of the search
// step never goes below this, so that a satellite that keeps pace with the
// observer's horizon still gets a finite step.
constexpr double MinRelativeMotion = 1e-3;

}  // namespace orbit
