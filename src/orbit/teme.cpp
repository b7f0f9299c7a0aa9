/*
 * Turns SGP4's TEME vectors into earth-fixed axes. The mean sidereal angle comes from a cubic in
 * Julian centuries since J2000. The vector is then rotated about the pole by that angle.
 */
#include "orbit/teme.h"

#include <cmath>

#include "orbit/angle_reduction.h"

namespace orbit::teme {

namespace {
constexpr double TwoPi = 6.283185307179586;
constexpr double J2000 = 2451545.0;     // Julian day
constexpr double DaysPerCentury = 36525.0;
}  // namespace

double greenwich_mean_sidereal_angle(double julian_day) {
    const double t = (julian_day - J2000) / DaysPerCentury;
    // seconds of time, then 240 s of time per degree
    const double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600.0 + 8640184.812866) * t + 67310.54841;
    // Seconds of time over 240 give degrees, then radians.
    double angle = reduce_turns(seconds / 240.0 * (TwoPi / 360.0));
    // Lifts a negative reduced angle into [0, 2pi).
    if (angle < 0.0) angle += TwoPi;
    return angle;
}

void to_earth_fixed(const double in[3], double cos_angle, double sin_angle, double out[3]) {
    // This is a rotation by minus the angle. At pi/2 a TEME x vector (1, 0, 0) becomes (0, -1, 0).
    out[0] = cos_angle * in[0] + sin_angle * in[1];
    out[1] = -sin_angle * in[0] + cos_angle * in[1];
    out[2] = in[2];
}

}  // namespace orbit::teme
