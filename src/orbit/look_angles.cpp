/*
 * Turns the model's propagated state into what an observer sees. topocentric_range_vector sets the
 * observer-to-satellite vector. topocentric_look_angles and doppler read that vector, and doppler
 * divides by the range that look_angles stores, so the calls run in that order. sun_position and
 * sun_and_eclipse place the sun and ask the engine's table for the sun–satellite cosine.
 * mode_letter reads the weekday that sun_and_eclipse stores. Every routine reads the sidereal
 * cosine and sine, position and velocity already held in m.state.
 */
#include "orbit/look_angles.h"

#include <cmath>

#include "data/number_text.h"
#include "orbit/constants.h"
#include "time/julian.h"

namespace orbit {

using namespace constants;

namespace {

// Rounding can carry a sine or cosine a hair past 1 (a satellite straight
// overhead); the angle is then the limit, not NaN.
double clamp_unit(double u) {
    if (u > 1.0) return 1.0;
    if (u < -1.0) return -1.0;
    return u;
}

// Subtracts whole turns of TwoPi, so any finite angle comes back within one turn (negative input
// included, since floor rounds down).
double r2pi(double x) { return x - TwoPi * std::floor(x * 0.1591549431); }

// atan2 gives (-180, 180]; negatives move up one turn, so east -1, north 0 gives -90 and then 270.
double azimuth_degrees(double east, double north) {
    double az = std::atan2(east, north) * RadToDeg;
    if (az < 0) az = az + 360.0;
    return az;
}

// The sun's Kepler equation converges in a few passes (e = 0.0167); the cap
// only matters for an instant that is not a number.
constexpr int SunKeplerCap = 50;

}  // namespace

// The up direction is (cos_lat cos_lon, cos_lat neg_sin_lon, sin_lat); elevation is the arcsine of
// the range vector's unit component along it, and north and east are its components in the horizon
// plane.
LookAngles look_angles(const Vec3& rho, double sin_lat, double cos_lat, double neg_sin_lon, double cos_lon) {
    LookAngles l{};
    l.range = std::sqrt(rho.z * rho.z + rho.x * rho.x + rho.y * rho.y);
    const double u = ((cos_lon * rho.x + neg_sin_lon * rho.y) * cos_lat + sin_lat * rho.z) / l.range;
    l.elevation = std::asin(clamp_unit(u)) * RadToDeg;
    l.north = rho.z * cos_lat - (rho.x * cos_lon + rho.y * neg_sin_lon) * sin_lat;
    l.east = cos_lon * rho.y - rho.x * neg_sin_lon;
    l.azimuth = azimuth_degrees(l.east, l.north);
    return l;
}

void topocentric_range_vector(Model& m) {
    SatStateRecord& st = m.state;
    const double* loc = m.observer.location;
    // Satellite position minus the site's position; look angles and Doppler both read this vector,
    // so it must be set after each propagation first.
    st.range_vector = {st.position.x - loc[0], st.position.y - loc[1], st.position.z - loc[2]};
    const Vec3& r = st.range_vector;
    // Dot product of the range vector with the site's own position vector: its sign tells which
    // side of the plane through the site, square to that vector, the satellite is on.
    st.horizon_product = r.y * loc[1] + r.z * loc[2] + r.x * loc[0];
}

void topocentric_look_angles(Model& m) {
    SatStateRecord& st = m.state;
    const ObserverSite& o = m.observer;
    const LookAngles l = look_angles(st.range_vector, o.sin_latitude, o.cos_latitude, o.neg_sin_longitude,
                                     o.cos_longitude);
    st.range = l.range;
    st.elevation = l.elevation;
    st.north = l.north;
    st.east = l.east;
    st.azimuth = l.azimuth;
}

double doppler(Model& m, int mode, char letter, const char* freq_text, std::size_t size) {
    SatStateRecord& st = m.state;
    const double a = st.velocity.x - st.observer_velocity.x;
    const double b = st.velocity.y - st.observer_velocity.y;
    const double c = st.cos_sidereal;
    const double s = st.sin_sidereal;
    const Vec3& r = st.range_vector;
    // Range rate from the satellite's velocity less the observer's, its x and y rotated by the
    // sidereal angle before projecting on the range vector; it is stored even when no frequency is
    // asked for.
    st.range_rate = ((a * c + s * b) * r.x + (b * c - a * s) * r.y + r.z * st.velocity.z) / st.range;

    if (letter == 0) return 0.0;
    // Finds the letter in the frequency text and reads the number after it: with letter 'B' and
    // text "A145.9B435.1" the scan stops at index 6 and parses "435.1".
    std::size_t i = 0;
    while (i < size && freq_text[i] != 0 && freq_text[i] != letter) ++i;
    if (i >= size || freq_text[i] == 0) return 0.0;
    const double f = data::decimal_value(freq_text + i + 1, size - i - 1);
    const double d = st.range_rate * f * (-3.335640972009222e-06);
    // Mode 0 gives the shifted frequency; any other mode gives only the shift, scaled by a
    // million.
    if (mode == 0) return f + d;
    return d * 1000000.0;
}

void sun_position(Model& m, const data::SatRecord& rec) {
    SatStateRecord& st = m.state;
    const double t = (m.time - 2415020.0) * 2.7378507871321012e-05;
    const double l = r2pi((5.27962099e-06 * t + 628.3319509) * t + 4.881627973);
    const double g = r2pi(((-5.75958653e-08 * t - 2.61799388e-06) * t + 628.3019457) * t + 6.256583575);
    const double es = (-1.26e-07 * t - 4.18e-05) * t + 0.01675104;
    const double eps = r2pi(((8.7790061e-09 * t - 2.86233997e-08) * t - 0.000227110969) * t + 0.4093197474);

    // Newton steps on ea - es sin(ea) = g; d keeps the last 1 - es cos(ea), which also scales the
    // sun's distance below.
    double ea = g + es * std::sin(g);
    double d = 1.0;
    for (int pass = 0; pass < SunKeplerCap; ++pass) {
        const double f = ea - es * std::sin(ea) - g;
        d = 1 - es * std::cos(ea);
        ea = ea - f / d;
        if (std::fabs(f) <= KeplerTolerance) break;
    }
    const double nu = 2 * std::atan(std::tan(ea * 0.5) * std::pow((1 + es) / (1 - es), 0.5));
    const double lambda = nu - g + l;
    st.sun_distance = d * 149597899.919574;
    const double dist = st.sun_distance;
    // The ecliptic direction at longitude lambda, tilted by eps about the x axis into the inertial
    // frame.
    st.sun_vector = {std::cos(lambda) * dist, std::sin(lambda) * std::cos(eps) * dist,
                     std::sin(lambda) * std::sin(eps) * dist};
    const Vec3& sv = st.sun_vector;
    // The engine's table decides how the satellite's direction is taken, so this line needs
    // m.engine set.
    st.sun_satellite_cosine = m.engine->sun_satellite_cosine(m, rec, sv, dist);

    const double c = st.cos_sidereal;
    const double s = st.sin_sidereal;
    const ObserverSite& o = m.observer;
    // Sun vector turned by the sidereal angle into the frame of the site's location, then reduced
    // to elevation and azimuth by the same formulas as look_angles.
    const double xf = sv.y * s + sv.x * c;
    const double yf = c * sv.y - s * sv.x;
    const Vec3 rho = {xf - o.location[0], yf - o.location[1], sv.z - o.location[2]};
    const double len = std::sqrt(rho.z * rho.z + rho.x * rho.x + rho.y * rho.y);
    const double across = o.neg_sin_longitude * rho.y + o.cos_longitude * rho.x;
    st.sun_elevation = std::asin(clamp_unit((across * o.cos_latitude + o.sin_latitude * rho.z) / len)) * RadToDeg;
    st.sun_azimuth = azimuth_degrees(o.cos_longitude * rho.y - o.neg_sin_longitude * rho.x,
                                     o.cos_latitude * rho.z - across * o.sin_latitude);
}

// The satellite's direction is cos(nu) P + sin(nu) Q, so its cosine with the unit sun vector is
// the sum of the sun's projections on P and Q weighted by those terms; nu comes from the eccentric
// anomaly in the state.
double classic_sun_satellite_cosine(const Model& m, const data::SatRecord& rec, const Vec3& sv, double dist) {
    const Vec3& pv = m.elements.p_vector;
    const Vec3& qv = m.elements.q_vector;
    const double sp = (sv.y * pv.y + sv.z * pv.z + sv.x * pv.x) / dist;
    const double sq = (qv.z * sv.z + qv.y * sv.y + qv.x * sv.x) / dist;
    const double e = rec.eccentricity;
    const double nus = 2 * std::atan(std::tan(m.state.eccentric_anomaly * 0.5) * std::pow((e + 1) / (1 - e), 0.5));
    return std::sin(nus) * sq + std::cos(nus) * sp;
}

void sun_and_eclipse(Model& m, const data::SatRecord& rec) {
    sun_position(m, rec);
    SatStateRecord& st = m.state;
    st.weekday = timecal::day_of_week(m.time);
    // Angular radius of the earth's disc seen from the satellite.
    st.earth_size = std::asin(clamp_unit(EarthRadius / st.radius)) * RadToDeg;

    const double c = st.cos_sidereal;
    const double s = st.sin_sidereal;
    const Vec3& p = st.position;
    const double yi = c * p.y + s * p.x;
    const double xi = c * p.x - s * p.y;
    Vec3& sv = st.sun_vector;
    // Angle at the satellite between the earth's centre (minus position, turned into the sun's
    // frame) and the sun's geocentric direction.
    st.sse_angle =
        std::acos(clamp_unit(-(yi * sv.y + xi * sv.x + sv.z * p.z) / (st.sun_distance * st.radius))) * RadToDeg;

    const double sx = sv.x;
    const double sy = sv.y;
    // From here sun_vector is rotated back by the sidereal angle, so after this call it is no
    // longer in the frame sun_position left it in.
    sv.x = sy * s + sx * c;
    sv.y = c * sy - s * sx;

    st.shadow_sign = st.earth_size > st.sse_angle ? 1.0 : -1.0;
    // Eclipsed only when the earth's disc covers the sun's direction and the sun lies on the far
    // side of the earth from the satellite.
    st.eclipsed = (st.shadow_sign > 0.0 && st.sun_satellite_cosine < 0.0) ? 1 : 0;
}

void subsatellite_point(double x, double y, double z, double r, double& latitude, double& west_longitude) {
    double longitude = std::atan2(y, x) * RadToDeg;
    if (longitude < 0) longitude = longitude + 360.0;
    // West longitude is one turn minus the east value, so it lies in (0, 360]: east -90 becomes
    // 270, giving west 90, and east 0 gives 360.
    west_longitude = 360.0 - longitude;
    latitude = std::asin(clamp_unit(z / r)) * RadToDeg;
}

void satellite_subpoint(Model& m) {
    SatStateRecord& st = m.state;
    subsatellite_point(st.position.x, st.position.y, st.position.z, st.radius, st.subsat_latitude,
                       st.subsat_longitude);
}

void mode_letter(const Model& m, double phase, const data::SatRecord& rec, char& letter, int& warning) {
    constexpr std::size_t EntrySize = 4;  // PPPM: phase 000-255 and the mode letter
    constexpr std::size_t WeekLength = 7;
    if (letter < ' ' || letter > '~') letter = ' ';
    warning = 0;
    const std::size_t n = data::field_length(rec.modeText);
    // A nonzero modeType reads the text as seven letters, one per weekday; any other length gives
    // a blank.
    if (rec.modeType != 0) {
        const int day = m.state.weekday;
        letter = (n == WeekLength && day >= 0 && day < static_cast<int>(WeekLength)) ? rec.modeText[day] : ' ';
        return;
    }
    if (n % EntrySize != 0) {
        letter = ' ';
        return;
    }
    bool scanned_all = true;
    // Entries are taken in order: each whose phase is below the current one sets the letter, and
    // the first at or above it stops the scan. With "040B100J" at phase 99.5, B is taken and 100
    // is 0.5 ahead, so warning is 2.
    for (std::size_t i = 0; i < n; i += EntrySize) {
        const double d = data::decimal_value(rec.modeText + i, 3) - phase;
        if (d < 0) {
            letter = rec.modeText[i + 3];
            continue;
        }
        if (d <= 2.0) warning = 1;
        if (d <= 1.0) warning = 2;
        scanned_all = false;
        break;
    }
    // Past every entry, the warning counts toward the wrap at 256 instead.
    if (scanned_all) {
        if (256.0 - phase < 2.0) warning = 1;
        if (256.0 - phase < 1.0) warning = 2;
    }
}

double squint_angle(const Model& m, const data::SatRecord& rec) {
    const SatStateRecord& st = m.state;
    const Vec3& r = st.range_vector;
    // For stabType 0 the angle between the range vector and the attitude vector, taken from 180
    // degrees; otherwise the angle between the range vector and the satellite's radius.
    if (rec.stabType == 0) {
        const double ax = st.attitude_fixed.x;
        const double ay = st.attitude_fixed.y;
        const double az = m.elements.attitude_inertial.z;
        return (Pi - std::acos(clamp_unit((r.z * az + r.x * ax + r.y * ay) / st.range))) * RadToDeg;
    }
    const Vec3& p = st.position;
    return std::acos(clamp_unit((r.z * p.z + r.y * p.y + r.x * p.x) / (st.range * st.radius))) * RadToDeg;
}

void visual_position(const Model& m, double& lst, double& declination, double& right_ascension) {
    const SatStateRecord& st = m.state;
    const ObserverSite& o = m.observer;
    // Local sidereal time in hours, wrapped into [0, 24) by the next line.
    lst = st.sidereal_angle * 3.819718634 - m.station.longitude * 0.06666666666666667 + 24.0;
    lst = lst - 24 * std::floor(lst * 0.041666666666666664);

    const double az = st.azimuth * DegToRad;
    const double el = st.elevation * DegToRad;
    const double p = std::cos(az) * std::cos(el);
    const double q = std::cos(el) * std::sin(az);
    const double r = std::sin(el);
    // The horizon unit vector from azimuth and elevation, turned by latitude into hour-angle and
    // declination components.
    const double k = o.sin_latitude * p - o.cos_latitude * r;
    const double sin_dec = o.sin_latitude * r + o.cos_latitude * p;
    const double hour_angle = std::atan2(-q, -k) * 3.81971863;

    double ra = lst - hour_angle;
    // lst is in [0, 24) and the hour angle in [-12, 12]: one turn suffices;
    // the bound keeps a non-number station longitude from looping.
    for (int turn = 0; ra < 0 && turn < 2; ++turn) ra = ra + 24.0;
    right_ascension = ra - 24 * std::floor(ra * 0.041666666666666664);
    declination = std::asin(clamp_unit(sin_dec)) * RadToDeg;
}

void city_look_angles(const Model& m, std::array<data::GroupSite, data::GroupSize>& sites,
                      const std::array<std::int16_t, data::GroupSize>& list) {
    const Vec3& p = m.state.position;
    // Sites with a negative list entry or an empty name keep their old values; each other site
    // gets range, elevation and azimuth from its own stored trigonometry.
    for (int k = 0; k < data::GroupSize; ++k) {
        data::GroupSite& site = sites[k];
        if (list[k] < 0 || site.name[0] == 0) continue;
        const Vec3 rho = {p.x - site.location[0], p.y - site.location[1], p.z - site.location[2]};
        const LookAngles l =
            look_angles(rho, site.sin_latitude, site.cos_latitude, site.neg_sin_longitude, site.cos_longitude);
        site.range = l.range;
        site.elevation = l.elevation;
        site.azimuth = l.azimuth;
    }
}

}  // namespace orbit
