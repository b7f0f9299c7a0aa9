// What the reports and displays print, derived from a model's state and
// observer: look angles, Doppler, sun and eclipse, sub-satellite
// point, transponder mode, squint, visual position, city look angles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/group_sites.h"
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

// Topocentric step: range vector and horizon product of the satellite's
// position from the model's observer ...
void topocentric_range_vector(Model& m);
// ... and range, elevation, north, east, azimuth from the stored range vector.
void topocentric_look_angles(Model& m);

// Sets the state's range_rate; returns 0.0 when the letter is not in the
// frequency text, else the received frequency (mode 0, MHz) or the Doppler
// shift (mode 1, Hz) of the frequency that follows the letter.
double doppler(Model& m, int mode, char letter, const char* freq_text, std::size_t size);
template <std::size_t N>
double doppler(Model& m, int mode, char letter, const char (&freq_text)[N]) {
    return doppler(m, mode, letter, freq_text, N);
}

void sun_position(Model& m, const data::SatRecord& rec);
// The classic engine's angle to the sun: from the true anomaly of its
// eccentric anomaly in the orbit plane (orbit/engine_ops.h).
double classic_sun_satellite_cosine(const Model& m, const data::SatRecord& rec, const Vec3& sun, double distance);
void sun_and_eclipse(Model& m, const data::SatRecord& rec);

// Geocentric latitude and west longitude (0, 360] of the point under (x, y, z), |(x, y, z)| = r.
void subsatellite_point(double x, double y, double z, double r, double& latitude, double& west_longitude);
// The satellite's own: the state's subsat_latitude and subsat_longitude.
void satellite_subpoint(Model& m);

// Transponder mode for the orbit phase. letter keeps its value when no
// schedule entry has begun yet (a letter that is not a printable character
// reads as a blank); warning 1 or 2: a change within 2 or 1 phase units.
// The weekday schedule (modeType 1) reads the state's weekday.
void mode_letter(const Model& m, double phase, const data::SatRecord& rec, char& letter, int& warning);

// Antenna squint angle (deg), after a full propagation.
double squint_angle(const Model& m, const data::SatRecord& rec);

// Local sidereal time (h), declination (deg) and right ascension (h) of the
// satellite for the home station (its longitude from the model's station).
void visual_position(const Model& m, double& lst, double& declination, double& right_ascension);

// Azimuth, elevation and range from every used slot of a city group
// (list entry >= 0 and a name).
void city_look_angles(const Model& m, std::array<data::GroupSite, data::GroupSize>& sites,
                      const std::array<std::int16_t, data::GroupSize>& list);

// Derived values.
inline double orbit_phase(const Model& m) { return m.state.mean_anomaly * 40.74366543; }  // 256 units per revolution
inline double height(const Model& m) { return m.state.radius - 6378.166; }                 // km
inline double orbit_number(const Model& m, const data::SatRecord& rec) { return rec.orbitRev + m.state.whole_orbits; }
inline bool visible(const Model& m) {
    return m.state.elevation > 0.0 && m.state.sun_elevation < -7.0 && m.state.eclipsed == 0;
}

}  // namespace orbit
