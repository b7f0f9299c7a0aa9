// The pass search on an engine that is not bound to the classic step
// sequence (SGP4): steps that provably cannot pass over a horizon crossing,
// sized below the horizon from the orbit plane's geometry (orbit/rise_bound)
// and near it from the height above the observer's horizon plane, its rate
// and a bound on its acceleration from the mean elements; on near-circular
// low orbits a step to just past the predicted crossing; then safeguarded
// Newton steps on the engine's positions to the crossing.
#pragma once

#include "data/records.h"
#include "orbit/pass_types.h"
#include "orbit/state.h"

namespace orbit {

// find_crossing for such an engine: with direction +1 the rise after the
// model time when the satellite is below the horizon, else the rise that
// began the pass in progress; with -1 the set after the model time when
// it is above, else the set that ended the last pass. Same statuses and
// end state as find_crossing (crossing within a millisecond).
int find_crossing_refined(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

// next_pass for such an engine, once next_pass has found that the
// satellite can rise (now is the model time): the pass in progress or the
// next one.
int next_pass_refined(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
                      std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now,
                      const SearchControl& ctl);

// Instant of highest elevation between an AOS and its LOS (Julian days);
// leaves m.time there with a Full propagation.
timecal::JulianDay culmination(Model& m, const data::SatRecord& rec, timecal::JulianDay aos,
                               timecal::JulianDay los);

}  // namespace orbit
