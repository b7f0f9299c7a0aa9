// Pass search: from ModelTime, the next instant at which the current
// satellite rises above (AOS) or sets below (LOS) the current observer's
// horizon. Coarse steps sized to the satellite's motion over the rotating
// earth, then halving steps; for rise searches an analytic predictor skips
// revolutions that cannot reach the horizon plane (off in SlowMode).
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

// Bound of one search, measured from SearchStart: whichever is longer of
// these. A satellite that does not cross the horizon within it is
// reported instead of being searched for ever (a satellite that never
// rises for this observer, a synchronous one that never sets, a search in
// SlowMode where nothing polls the keyboard).
constexpr double SearchLimitDays = 30.0;
constexpr double SearchLimitRevolutions = 10.0;

// Called where the search hands a pending key to the report key handler
// (it sets shell::RunState to 0 on a stop key). Unset: the key stays queued.
inline void (*ReportKeyHook)() = nullptr;

// Results of find_crossing and predict_rise.
enum CrossingStatus : int {
    CrossingFound = 0,       // ModelTime at the crossing (or the predictor's estimate)
    SearchStopped = 1,       // shell::RunState became 0; ModelTime where the search stood
    SearchInterrupted = 2,   // a key is waiting while shell::MenuBusy is set
    SearchLimitReached = 3,  // no crossing within the search bound; ModelTime at the bound
    NeverRises = 4,          // rise search: the observer can never see this orbit; nothing moved
};

// Precondition: elements prepared and the satellite propagated in mode 1 at
// ModelTime for the current observer; SearchDirection, SearchStart set;
// ModelStep holding the caller's step. On CrossingFound: ModelTime at the
// crossing with SatState there (elevation made non-negative), ModelStep
// restored, SearchResumed cleared. SearchLimitReached and NeverRises restore
// ModelStep and clear SearchResumed too; SearchStopped and SearchInterrupted
// leave them as they are.
int find_crossing(const data::SatRecord& rec);

// Rise predictor (SearchDirection +1 only), called by find_crossing: leaves
// ModelTime at its estimate with a mode-1 propagation there. Returns
// CrossingFound, or SearchStopped, SearchInterrupted, SearchLimitReached.
int predict_rise(const data::SatRecord& rec);

// The predictor's current revolution.
struct PredictorRevolution {
    double eccentricity;
    double theta0;  // rad, the observer's sidereal longitude at ModelTime
    double beta;    // rad, earth rotation from ModelTime back to PerigeeTime
};

// Height above the observer's horizon plane (km) where the eccentric anomaly
// of the revolution is E, with the observer's direction then (ux, uy) and
// its products with P and Q.
struct HorizonHeight {
    double height;
    double ux, uy;
    double sp, sq;
};
HorizonHeight horizon_height(double eccentric_anomaly, const PredictorRevolution& rev);

// ModelTime one and a half revolutions past PerigeeTime (plus ModelStep),
// elements prepared there, orbit count, mean anomaly and sidereal angle
// updated (no position).
void skip_revolution(const data::SatRecord& rec);

// False when no point of the orbit can ever come above the current
// observer's horizon plane (its apogee seen past the orbit's highest
// latitude stays below it). Needs prepared elements.
bool rise_possible(const data::SatRecord& rec);

// AOS and LOS of one pass.
struct PassPair {
    timecal::JulianDay aos = 0.0;
    timecal::JulianDay los = 0.0;
};

// pass.aos on entry: this value makes the search start at ModelTime itself;
// any other, 0.01 revolution later (past the pass just ended).
constexpr double PassSearchFromNow = -9999.0;
// Pass times of a satellite that can never rise for the observer.
constexpr double NoPassTime = 1e200;

// Results of next_pass.
enum NextPassStatus : int {
    PassFound = 0,          // pass and clocks written; times printed unless MenuCode is 4 or 5
    PassNeverRises = 1,     // pass = {NoPassTime, NoPassTime}, clocks INT64_MAX
    PassBeyondLimit = 2,    // no AOS within the bound: pass = {bound, bound}; or the pass does not
                            // end within it: pass = {AOS, bound} (aos < los)
    PassSearchStopped = 3,  // RunState 0 or a key with MenuBusy: pass and clocks unchanged
};

// The pass in progress or the next one. Precondition: elements prepared and
// the satellite propagated in mode 1 at ModelTime. now receives ModelTime
// on entry; clock_now is the clock (seconds since 1970, UTC) at that
// instant, the AOS and LOS clocks follow from it. On return ModelTime is
// now, ModelStep 0.0 and the elements are prepared at now. row: where
// the times are printed.
int next_pass(const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass, std::int64_t& aos_clock,
              std::int64_t& los_clock, std::int64_t clock_now, int row);

// The printed part of next_pass: AOS and LOS clock texts "... UTC" at
// (row, 6) and (row + 1, 6), the length in minutes at (row + 2, 11).
void show_pass_times(std::int64_t aos_clock, std::int64_t los_clock, int row);

}  // namespace orbit
