#include "orbit/state.h"

namespace orbit {

void reset_orbit_state() {
    ModelTime = 1.0;
    ModelStep = 0.0;
    PreparedElements = {};
    AttitudeVector = {};
    SatState = {};
    CurrentObserver = {};
    YearStartJulianDay = 0.0;
    YearStartSiderealAngle = 0.0;
    SearchDirection = 0;
    SearchStart = 0.0;
    PerigeeTime = 0.0;
    SearchResumed = 0;
    SkipRevolution = 0;
    RisePlaced = 0;
    SearchPropagations = 0;
}

}  // namespace orbit
