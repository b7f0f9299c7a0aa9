// What the reports and displays print, derived from SatState and the
// current observer: look angles, Doppler, sun and eclipse, sub-satellite
// point, transponder mode, squint, visual position, city look angles.
#pragma once

#include <cstddef>

#include "orbit/state.h"
#include "data/records.h"

namespace orbit {

struct LookAngles {
    double range;      // km
    double elevation;  // deg, above the geodetic horizon
    double north;      // km
    double east;       // km
    double azimuth;    // deg, [0, 360)
};

// Look angles of a range vector (earth-fixed, km) from a site with the given
// latitude and longitude terms (longitude west-positive: neg_sin_lon = -sin).
LookAngles look_angles(const Vec3& rho, double sin_lat, double cos_lat, double neg_sin_lon, double cos_lon);

// Topocentric step: range vector and horizon product of SatState.position
// from CurrentObserver ...
void topocentric_range_vector();
// ... and range, elevation, north, east, azimuth from the stored range vector.
void topocentric_look_angles();

// Sets SatState.range_rate; returns 0.0 when the letter is not in the
// frequency text, else the received frequency (mode 0, MHz) or the Doppler
// shift (mode 1, Hz) of the frequency that follows the letter.
double doppler(int mode, char letter, const char* freq_text, std::size_t size);
template <std::size_t N>
double doppler(int mode, char letter, const char (&freq_text)[N]) {
    return doppler(mode, letter, freq_text, N);
}

void sun_position(const data::SatRecord& rec);
void sun_and_eclipse(const data::SatRecord& rec);

// Geocentric latitude and west longitude (0, 360] of the point under (x, y, z), |(x, y, z)| = r.
void subsatellite_point(double x, double y, double z, double r, double& latitude, double& west_longitude);
// The satellite's own: SatState.subsat_latitude and subsat_longitude.
void satellite_subpoint();

// Transponder mode for the orbit phase. letter keeps its value when no
// schedule entry has begun yet (a letter that is not a printable character
// reads as a blank); warning 1 or 2: a change within 2 or 1 phase units.
void mode_letter(double phase, const data::SatRecord& rec, char& letter, int& warning);

// Antenna squint angle (deg), after a full propagation.
double squint_angle(const data::SatRecord& rec);

// Local sidereal time (h), declination (deg) and right ascension (h) of the
// satellite for the home station (its longitude from data::Qth).
void visual_position(double& lst, double& declination, double& right_ascension);

// Azimuth, elevation and range from every used data::GroupSites slot.
void city_look_angles();

// Derived values.
inline double orbit_phase() { return SatState.mean_anomaly * 40.74366543; }  // 256 units per revolution
inline double height() { return SatState.radius - 6378.166; }                 // km
inline double orbit_number(const data::SatRecord& rec) { return rec.orbitRev + SatState.whole_orbits; }
inline bool visible() { return SatState.elevation > 0.0 && SatState.sun_elevation < -7.0 && SatState.eclipsed == 0; }

}  // namespace orbit
