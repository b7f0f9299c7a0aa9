// Observer sites: the current observer, the city group's sites and the
// sidereal reference they are seen with.
#pragma once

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

// Distance from the earth's centre to the horizon plane along the vertical (km).
double horizon_distance(double latitude, double height);

// Makes the position current (CurrentObserver), after setting the sidereal
// reference for the clock's calendar year. Returns the geocentric latitude (rad).
double set_observer(double latitude, double longitude, double height);

// set_observer with the sidereal reference of a given year instead of the
// clock's (tests, and callers that already know the year).
double set_observer_for_year(double latitude, double longitude, double height, double year);

// Geometry of every used data::GroupSites slot (data::CityGroupList entry >= 0).
void prepare_city_sites();

}  // namespace orbit
