#include "orbit/rise_bound.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/sgp4.h"

namespace orbit {

namespace {

using sgp4::Pi;
using sgp4::TwoPi;
constexpr double Mu = sgp4::wgs72::Mu;  // km^3/s^2
constexpr double J2 = sgp4::wgs72::J2;
constexpr double Re = sgp4::wgs72::EarthRadius;  // km
// Below this perigee radius the state is no orbit the bound can speak for.
constexpr double LowestRadius = 0.5 * Re;  // km
// Precession of a plane the oblateness does not drive (lunar-solar, a
// degree a day at most for any earth orbit), rad/s.
constexpr double OtherPrecession = 0.017453292519943295 / 86400.0;

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 scaled(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Earth-fixed to inertial (the inverse of the model's rotation by the
// sidereal angle).
Vec3 inertial(double x, double y, double z, double c, double s) { return {c * x - s * y, s * x + c * y, z}; }

// The geometry the bound needs, from one state.
struct Geometry {
    double cone;         // rad, half-angle of the visible cone (with the plane margin)
    double beta;         // rad, |angle| of the observer's vertical from the orbit plane
    double ahead;        // rad, [0, 2pi): the vertical's argument in the plane, ahead of the satellite
    double orbit_rate;   // rad/s, highest angular rate along the plane
    double least_rate;   // rad/s, lowest angular rate along the plane
    double turn_rate;    // rad/s, the vertical's turn plus the plane's precession
};

bool geometry(const Model& m, int dir, const RiseBoundMargins& k, Geometry& g) {
    const SatStateRecord& st = m.state;
    const ObserverSite& o = m.observer;
    const double c = st.cos_sidereal, s = st.sin_sidereal;
    const Vec3 r = inertial(st.position.x, st.position.y, st.position.z, c, s);
    const Vec3& v = st.velocity;
    const Vec3 up = inertial(o.cos_latitude * o.cos_longitude, o.cos_latitude * o.neg_sin_longitude, o.sin_latitude, c, s);
    const double plane = o.location[0] * o.cos_latitude * o.cos_longitude +
                         o.location[1] * o.cos_latitude * o.neg_sin_longitude + o.location[2] * o.sin_latitude;

    const double rr = norm(r);
    const double a = 1.0 / (2.0 / rr - dot(v, v) / Mu);
    const Vec3 h = cross(r, v);
    const double hh = norm(h);
    if (!(a > 0.0) || !(hh > 0.0) || !std::isfinite(a)) return false;
    // The eccentricity vector.
    const double speed_term = dot(v, v) - Mu / rr, rv = dot(r, v);
    const Vec3 ev = scaled(Vec3{speed_term * r.x - rv * v.x, speed_term * r.y - rv * v.y, speed_term * r.z - rv * v.z},
                           1.0 / Mu);
    const double e_max = std::min(norm(ev) + k.eccentricity, 0.999);
    const double r_max = (a * (1.0 + k.size) + k.size_km) * (1.0 + e_max);
    const double a_min = a * (1.0 - k.size) - k.size_km;
    const double r_min = a_min * (1.0 - e_max);
    if (!(r_min > LowestRadius) || !(plane > 0.0) || !(plane < r_max)) return false;

    g.cone = std::acos(plane / r_max) + k.plane;
    g.orbit_rate = (1.0 + k.rate) * hh / (r_min * r_min);
    g.least_rate = std::max(1.0 - k.rate, 0.0) * hh / (r_max * r_max);
    const double p_min = a_min * (1.0 - e_max * e_max);
    const double n_max = std::sqrt(Mu / (a_min * a_min * a_min));
    const double nodal = 2.0 * 1.5 * n_max * J2 * (Re / p_min) * (Re / p_min);
    g.turn_rate = constants::EarthRotationRate * o.cos_latitude + nodal + OtherPrecession;

    // The plane's frame: e1 toward the satellite, e2 along its motion.
    const Vec3 w = scaled(h, 1.0 / hh);
    const Vec3 e1 = scaled(r, 1.0 / rr);
    const Vec3 e2 = cross(w, e1);
    g.beta = std::asin(std::clamp(std::fabs(dot(up, w)), 0.0, 1.0));
    double ahead = std::atan2(dot(up, e2), dot(up, e1));
    if (dir < 0) ahead = -ahead;
    if (ahead < 0.0) ahead += TwoPi;
    g.ahead = ahead;
    return std::isfinite(g.cone) && std::isfinite(g.orbit_rate) && std::isfinite(g.ahead);
}

// The satellite stays out of the cone while its angle from the vertical,
// along the plane of the start, stays above the cone plus what the plane's
// tilt and the vertical's turn can take off by then ("needed"). At t that
// angle is below it only within `reach` of the vertical's foot on the
// plane (an arc that widens with t); the satellite has gone between
// least_rate * t and orbit_rate * t along the plane. So it stays out for t
// when the leading edge of the widest arc is still ahead of the farthest it
// can have gone, and the trailing edge, which it leaves behind, cannot
// catch up with the least it has gone.
double needed(const Geometry& g, double t) { return std::min(g.cone + g.turn_rate * t, Pi); }

double reach(const Geometry& g, double t) {
    return std::acos(std::clamp(std::cos(needed(g, t)) / std::cos(g.beta), -1.0, 1.0));
}

// Time along the plane to the leading edge of the arc at t; it decreases
// with t, and the longest time the leading edge allows is its fixed point.
double to_leading_edge(const Geometry& g, double t) { return (g.ahead - reach(g, t)) / g.orbit_rate; }

}  // namespace

double seconds_below_horizon(const Model& m, int dir, double proven, const RiseBoundMargins& margins) {
    Geometry g{};
    if (!geometry(m, dir, margins, g)) return 0.0;
    // Far enough from the plane, the observer stays out of reach until the
    // turn and the tilt have closed the gap.
    const double off_plane = (g.beta - g.cone) / g.turn_rate;
    // The start point itself stays out of the arc until `outside`.
    const double start_angle = std::acos(std::clamp(std::cos(g.beta) * std::cos(g.ahead), -1.0, 1.0));
    const double outside = (start_angle - g.cone) / g.turn_rate;
    // Until `before` the start is out of the arc or the satellite is known
    // to be below by other means.
    const double before = std::max(outside, proven);
    double along = 0.0;
    if (before > 0.0) {
        // to_leading_edge(0) is beyond the fixed point, so one more step is
        // below it: a time that is safe.
        const double leading = std::max(to_leading_edge(g, std::max(to_leading_edge(g, 0.0), 0.0)), 0.0);
        // By `before` the satellite has gone least_rate * before, and the
        // trailing edge must stay behind that.
        const double behind = TwoPi - g.ahead + g.least_rate * before;
        const double trailing =
            behind >= Pi ? leading : (std::acos(std::cos(behind) * std::cos(g.beta)) - g.cone) / g.turn_rate;
        along = std::max(std::min(leading, trailing), 0.0);
    }
    const double t = std::max({off_plane, along, 0.0});
    return std::isfinite(t) ? t : 0.0;
}

}  // namespace orbit
