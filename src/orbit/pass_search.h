// Pass search: from the model's time, the next instant at which its
// satellite rises above (AOS) or sets below (LOS) its observer's horizon. Coarse steps sized to the satellite's motion over the rotating
// earth, then halving steps; for rise searches an analytic predictor skips
// revolutions that cannot reach the horizon plane (off in slow mode). The caller steers a search through a SearchControl.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "orbit/pass_types.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace orbit {

// Earth rotation used by the rise predictor (rad/day).
constexpr double PredictorEarthRotation = 6.300388096781195;

// Precondition: elements prepared and the satellite propagated in mode 1 at
// m.time for m's observer; m.search.direction and start set; m.step holding
// the caller's step. On CrossingFound: m.time at the crossing with the state
// there (elevation made non-negative), m.step restored, search.resumed
// cleared. SearchLimitReached and NeverRises restore the step and clear
// search.resumed too; SearchStopped and SearchInterrupted leave them as
// they are. A waiting key goes to ctl.handle_key, unless ctl.return_on_key.
int find_crossing(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

// The rise of the pass in progress at the model time, or of the next pass
// when the satellite is below the horizon: a rise search from the model
// time, or from a revolution before it while the satellite is up, that
// starts again from the model time when it found the rise of an earlier
// pass. Precondition (search.direction +1) and statuses as find_crossing's;
// on CrossingFound the model time is the rise.
int find_rise(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

// find_crossing on the classic engine: its step sequence, which makes the
// classic lines what they are.
int find_crossing_classic(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

// Rise predictor (direction +1 only), called by find_crossing: leaves m.time
// at its estimate with a mode-1 propagation there. Returns CrossingFound, or
// SearchStopped, SearchInterrupted, SearchLimitReached.
int predict_rise(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

// The predictor's current revolution.
struct PredictorRevolution {
    double eccentricity;
    double theta0;  // rad, the observer's sidereal longitude at the model time
    double beta;    // rad, earth rotation from the model time back to the perigee
};

// Height above the observer's horizon plane (km) where the eccentric anomaly
// of the revolution is E, with the observer's direction then (ux, uy) and
// its products with P and Q.
struct HorizonHeight {
    double height;
    double ux, uy;
    double sp, sq;
};
HorizonHeight horizon_height(const Model& m, double eccentric_anomaly, const PredictorRevolution& rev);

// Model time one and a half revolutions past the search's perigee (plus the
// step), elements prepared there, orbit count, mean anomaly and sidereal
// angle updated (no position).
void skip_revolution(Model& m, const data::SatRecord& rec);

// False when no point of the orbit can ever come above the model's
// observer's horizon plane (its apogee seen past the orbit's highest
// latitude stays below it). Needs prepared elements.
bool rise_possible(const Model& m, const data::SatRecord& rec);

// The pass in progress or the next one. Precondition: elements prepared and
// the satellite propagated in mode 1 at m.time. now receives m.time on
// entry; clock_now is the clock (seconds since 1970, UTC) at that instant,
// the AOS and LOS clocks follow from it. On return m.time is now, m.step 0.0
// and the elements are prepared at now. Nothing is shown: the caller shows
// the times.
int next_pass(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
              std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now, const SearchControl& ctl);

// next_pass on the classic engine, once next_pass has found that the
// satellite can rise (now is the model time).
int next_pass_classic(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
                      std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now,
                      const SearchControl& ctl);

}  // namespace orbit
