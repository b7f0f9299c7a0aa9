// Greenwich mean sidereal angle: at the start of a year from the classic
// polynomial, at any instant by the sidereal rate from that start.
#pragma once

#include <cmath>

namespace orbit {

// J2000.0, the origin of the polynomial's T. (The classic arithmetic counted
// T from 1900 with these same J2000 coefficients, which turned the earth
// 0.77 degrees too far; see docs/departures.md.)
constexpr double SiderealEpoch = 2451545.0;

// Revolutions in [0, 1) at the instant year_start (a JulianDay at 0h UT).
inline double year_start_sidereal_angle(double year_start) {
    const double t = (year_start - SiderealEpoch) * 2.7378507871321012e-05;  // Julian centuries
    const double g = ((t * (-7.1759593e-11) + 1.07759259e-06) * t + 100.0021390378009) * t + 0.279057273;
    return g - std::floor(g);
}

// Sidereal angle at instant t in radians, [0, 2pi), from the year-start reference.
inline double sidereal_angle_at(double t, double year_start, double year_start_angle) {
    const double g = (t - year_start) * 1.00273790934 + year_start_angle;
    return (g - std::floor(g)) * 6.28318530718;
}

}  // namespace orbit
