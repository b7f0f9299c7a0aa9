/*
 * Builds the earth-fixed geometry of observer sites from latitude (deg north), longitude (deg
 * west) and height (m). site_geometry uses a flattening term for the radius and a polar factor for
 * the geocentric latitude. set_observer first sets the year's sidereal reference and then stores
 * the site in m.observer, taking the WGS-84 position and trig terms instead when the model's
 * engine asks for them. prepare_city_sites applies the same geometry to each used city slot.
 */
#include "orbit/observer.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/sidereal.h"
#include "time/julian.h"

namespace orbit {

using namespace constants;

SiteGeometry site_geometry(double latitude, double longitude, double height, double half_flattening,
                           double polar_factor) {
    SiteGeometry g{};
    const double phi = latitude * DegToRad;
    g.cos_latitude = std::cos(phi);
    g.sin_latitude = std::sin(phi);
    const double lambda = longitude * DegToRad;
    g.neg_sin_longitude = -std::sin(lambda);
    g.cos_longitude = std::cos(lambda);
    // Height arrives in metres; every distance here is in km.
    const double h = height * 0.001;
    // cos(2phi) - 1 = -2 sin^2(phi), so r = EarthRadius * (1 - 2 * half_flattening * sin^2(phi)) +
    // h: the full radius plus height at the equator, shrinking toward the poles.
    const double r = ((std::cos(2.0 * phi) - 1.0) * half_flattening + 1.0) * EarthRadius + h;
    // At the poles cos(phi) is zero or, since DegToRad is a little above
    // pi/180, a hair below it: the tangent would then point to the other pole.
    double phi_c;
    // tan(geocentric latitude) = tan(geodetic latitude) * polar_factor.
    if (g.cos_latitude > 0.0)
        phi_c = std::atan((g.sin_latitude / g.cos_latitude) * polar_factor);
    else
        phi_c = std::copysign(1.5707963267948966, g.sin_latitude);
    g.geocentric_latitude = phi_c;
    const double cos_c = std::cos(phi_c);
    // The y term uses -sin(longitude), so a west-positive longitude gives negative y, as in
    // wgs84_location.
    g.location = {cos_c * g.cos_longitude * r, cos_c * g.neg_sin_longitude * r, std::sin(phi_c) * r};
    return g;
}

double horizon_distance(double latitude, double height) {
    const double phi = latitude * DegToRad;
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    const double s2 = s * s;
    // At the equator s = 0 and this reduces to EarthRadius plus the height in km.
    return ((s2 * OneMinusFlattening + c * c) / std::sqrt(s2 * MinusEccentricitySquared + 1.0)) * EarthRadius +
           height * 0.001;
}

timecal::JulianDay year_start_julian_day(Model& m, double year) {
    timecal::JulianDay jd = m.year_start;
    // The year start changes only when the conversion succeeds, but the sidereal angle is always
    // recomputed from whatever year start the model then holds.
    if (timecal::year_start_julian_day(year, jd)) m.year_start = jd;
    m.year_start_angle = year_start_sidereal_angle(m.year_start);
    return m.year_start;
}

Vec3 wgs84_location(double latitude, double longitude, double height) {
    constexpr double a = 6378.137;               // km
    constexpr double f = 1.0 / 298.257223563;
    constexpr double e2 = f * (2.0 - f);
    constexpr double pi = 3.14159265358979323846;
    const double phi = latitude * pi / 180.0;
    const double lambda = longitude * pi / 180.0;  // west positive
    const double s = std::sin(phi);
    // n is the prime-vertical radius of curvature at this latitude; the z term shortens it by (1 -
    // e2) as the ellipsoid requires.
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    const double h = height * 0.001;
    return {(n + h) * std::cos(phi) * std::cos(lambda), -(n + h) * std::cos(phi) * std::sin(lambda),
            (n * (1.0 - e2) + h) * s};
}

double set_observer(Model& m, double latitude, double longitude, double height, double year) {
    // Runs before the geometry so the sidereal reference matches the new site's year.
    year_start_julian_day(m, year);

    SiteGeometry g = site_geometry(latitude, longitude, height, HalfFlattening, OneMinusFlatteningSquared);
    // Only the position and trig terms are replaced; the returned geocentric latitude and the
    // horizon distance still come from the flattening model.
    if (m.engine->wgs84_site) {
        // The sets' own engine sees the station where the maps of today put it.
        constexpr double pi = 3.14159265358979323846;
        g.location = wgs84_location(latitude, longitude, height);
        g.sin_latitude = std::sin(latitude * pi / 180.0);
        g.cos_latitude = std::cos(latitude * pi / 180.0);
        g.neg_sin_longitude = -std::sin(longitude * pi / 180.0);
        g.cos_longitude = std::cos(longitude * pi / 180.0);
    }
    ObserverSite& o = m.observer;
    o.longitude = longitude;
    o.sin_latitude = g.sin_latitude;
    o.cos_latitude = g.cos_latitude;
    o.neg_sin_longitude = g.neg_sin_longitude;
    o.cos_longitude = g.cos_longitude;
    o.location[0] = g.location.x;
    o.location[1] = g.location.y;
    o.location[2] = g.location.z;
    o.horizon_distance = horizon_distance(latitude, height);
    return g.geocentric_latitude;
}

void prepare_city_sites(std::array<data::GroupSite, data::GroupSize>& sites,
                        const std::array<std::int16_t, data::GroupSize>& list) {
    // City sites build their factors from Flattening here and never take the WGS-84 position.
    constexpr double half_flattening = 0.5 * Flattening;
    constexpr double polar_factor = (1.0 - Flattening) * (1.0 - Flattening);
    for (int k = 0; k < data::GroupSize; ++k) {
        // Slots with a negative list entry are left as they are.
        if (list[k] < 0) continue;
        data::GroupSite& site = sites[k];
        const SiteGeometry g = site_geometry(site.latitude, site.longitude, site.height, half_flattening, polar_factor);
        site.sin_latitude = g.sin_latitude;
        site.cos_latitude = g.cos_latitude;
        site.neg_sin_longitude = g.neg_sin_longitude;
        site.cos_longitude = g.cos_longitude;
        site.location[0] = g.location.x;
        site.location[1] = g.location.y;
        site.location[2] = g.location.z;
    }
}

}  // namespace orbit
