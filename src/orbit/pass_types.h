// What a pass search is bounded by and what it returns: shared by the
// searches of every engine and by the rules they follow.
#pragma once

#include <cmath>
#include <cstdint>

#include "time/julian.h"

namespace orbit {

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
inline bool no_pass(int status, const PassPair& pass) {
    return status == PassNeverRises || (status == PassBeyondLimit && pass.aos == pass.los) ||
           !std::isfinite(pass.aos) || !std::isfinite(pass.los);
}

}  // namespace orbit
