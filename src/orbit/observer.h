// Observer sites: a model's observer, the city group's sites and the
// sidereal reference they are seen with.
#pragma once

#include <array>
#include <cstdint>

#include "data/group_sites.h"
#include "orbit/observer_site.h"
#include "orbit/state.h"

namespace orbit {

// Earth-fixed geometry of a geodetic position (latitude deg north, longitude
// deg west, height m) with the given earth-model factors; the geocentric
// latitude in radians comes back in geocentric_latitude.
struct SiteGeometry {
    double sin_latitude, cos_latitude;
    double neg_sin_longitude, cos_longitude;
    Vec3 location;  // km
    double geocentric_latitude;  // rad
};
SiteGeometry site_geometry(double latitude, double longitude, double height, double half_flattening,
                           double polar_factor);

// Earth-fixed position (km) of a geodetic position (latitude deg north,
// longitude deg west, height m) on the WGS-84 ellipsoid.
Vec3 wgs84_location(double latitude, double longitude, double height);

// Distance from the earth's centre to the horizon plane along the vertical (km).
double horizon_distance(double latitude, double height);

// The sidereal reference of a calendar year: m.year_start and
// m.year_start_angle. A year that does not fit the text form leaves the
// year start as it was. Returns m.year_start.
timecal::JulianDay year_start_julian_day(Model& m, double year);

// Makes the position the model's observer, after setting the sidereal
// reference for the given calendar year. Returns the geocentric latitude
// (rad). The screens take the clock's year (screen::set_observer).
double set_observer(Model& m, double latitude, double longitude, double height, double year);

// Geometry of every used slot of a city group (list entry >= 0).
void prepare_city_sites(std::array<data::GroupSite, data::GroupSize>& sites,
                        const std::array<std::int16_t, data::GroupSize>& list);

}  // namespace orbit
