// Pass search: from the model's time, the next instant at which its
// satellite rises above (AOS) or sets below (LOS) its observer's horizon. Coarse steps sized to the satellite's motion over the rotating
// earth, then halving steps; for rise searches an analytic predictor skips
// revolutions that cannot reach the horizon plane (off in slow mode). The caller steers a search through a SearchControl.
#pragma once

#include <cstdint>

#include "orbit/state.h"
#include "data/records.h"
#include "time/julian.h"

namespace orbit {

// Earth rotation used by the rise predictor (rad/day).
constexpr double PredictorEarthRotation = 6.300388096781195;

// Elevation within which a crossing counts as found (deg), and the step
// limits of the refinement (days).
constexpr double CrossingElevation = 0.25;
constexpr double RefineStepLimit = 1e-07;
constexpr double RefineInnerStepLimit = 1e-09;

// Bound of one search, measured from search.start: whichever is longer of
// these. A satellite that does not cross the horizon within it is
// reported instead of being searched for ever (a satellite that never
// rises for this observer, a synchronous one that never sets, a search in
// slow mode where nothing polls the keyboard).
constexpr double SearchLimitDays = 30.0;
constexpr double SearchLimitRevolutions = 10.0;
// ... and a bound on the work of one search, for elements whose time bound
// is out of reach (a mean motion near zero gives a bound of 10 / n days).
// A sound pass search takes under a hundred propagations, a 30-day one in
// slow mode some tens of thousands.
constexpr std::uint64_t SearchPropagationLimit = 1000000;

// Results of find_crossing and predict_rise.
enum CrossingStatus : int {
    CrossingFound = 0,       // model time at the crossing (or the predictor's estimate)
    SearchStopped = 1,       // the control requested a stop; model time where the search stood
    SearchInterrupted = 2,   // a key is waiting while the control returns on keys
    SearchLimitReached = 3,  // no crossing within the search bound; model time at the bound
    NeverRises = 4,          // rise search: the observer can never see this orbit; nothing moved
};

// Precondition: elements prepared and the satellite propagated in mode 1 at
// m.time for m's observer; m.search.direction and start set; m.step holding
// the caller's step. On CrossingFound: m.time at the crossing with the state
// there (elevation made non-negative), m.step restored, search.resumed
// cleared. SearchLimitReached and NeverRises restore the step and clear
// search.resumed too; SearchStopped and SearchInterrupted leave them as
// they are. A waiting key goes to ctl.handle_key, unless ctl.return_on_key.
int find_crossing(Model& m, const data::SatRecord& rec, const SearchControl& ctl);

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

// AOS and LOS of one pass.
struct PassPair {
    timecal::JulianDay aos = 0.0;
    timecal::JulianDay los = 0.0;
};

// pass.aos on entry: this value makes the search start at the model time itself;
// any other, 0.01 revolution later (past the pass just ended).
constexpr double PassSearchFromNow = -9999.0;
// Pass times of a satellite that can never rise for the observer.
constexpr double NoPassTime = 1e200;

// Results of next_pass.
enum NextPassStatus : int {
    PassFound = 0,          // pass and clocks written
    PassNeverRises = 1,     // pass = {NoPassTime, NoPassTime}, clocks INT64_MAX
    PassBeyondLimit = 2,    // no AOS within the bound: pass = {bound, bound}; or the pass does not
                            // end within it: pass = {AOS, bound} (aos < los)
    PassSearchStopped = 3,  // a stop, or a key the control returns on: pass and clocks unchanged
};

// After next_pass: no pass to count down to (every display shows its NO
// PASS form): the orbit never rises for the observer, no rise was found
// within the search bound, or the pass times are no numbers.
bool no_pass(int status, const PassPair& pass);

// The pass in progress or the next one. Precondition: elements prepared and
// the satellite propagated in mode 1 at m.time. now receives m.time on
// entry; clock_now is the clock (seconds since 1970, UTC) at that instant,
// the AOS and LOS clocks follow from it. On return m.time is now, m.step 0.0
// and the elements are prepared at now. Nothing is shown: the caller shows
// the times.
int next_pass(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
              std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now, const SearchControl& ctl);

}  // namespace orbit
