// The SGP4 engine's frame (TEME: true equator, mean equinox of date) turned
// into the earth-fixed frame the look angles, sun and sub-satellite code use.
#pragma once

namespace orbit::teme {

// Greenwich mean sidereal angle (rad, [0, 2pi)) of the IAU 1982 model that
// defines TEME's equinox, at a Julian day (UT1; UTC is taken for it).
double greenwich_mean_sidereal_angle(double julian_day);

// Rotates a TEME vector about the pole by the sidereal angle: earth-fixed
// axes (x to Greenwich, y to 90 deg east). Polar motion is left out (a few
// metres).
void to_earth_fixed(const double in[3], double cos_angle, double sin_angle, double out[3]);

}  // namespace orbit::teme
