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
}

}  // namespace orbit
