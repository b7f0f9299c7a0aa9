/*
 * Turns a keplerian record into the PreparedElementsRecord that propagation uses at m.time. This
 * covers the mean motion with drag, the semi-major axis, the J2 drift of node and perigee, the
 * orbit-plane vectors P and Q, and the pass search's step scale. It then calls the chosen engine's
 * prepare step. For stabType 0 it also builds W and turns m.attitude into inertial axes, so
 * set_attitude_vector must have filled m.attitude first.
 */
#include "orbit/elements.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/sgp4_model.h"

namespace orbit {

using namespace constants;

namespace {

// Brings an angle into 0 to below 360 degrees by floor: -30 gives 330 and 725 gives 5.
double reduce_degrees(double angle) { return angle - 360.0 * std::floor(angle * OneOver360); }

}  // namespace

void prepare_elements(Model& m, const data::SatRecord& rec) {
    PreparedElementsRecord& p = m.elements;
    const double dt = m.time - rec.epoch;
    // Drag times twice the days since the epoch is added to the epoch's mean motion: drag 0.0001
    // over 10 days raises n by 0.002 rev/day.
    const double n = rec.drag * dt * 2.0 + rec.meanMotion;
    p.mean_motion = n;
    const double period = 1.0 / n;
    // Kepler's third law with the period in days: n = 1 rev/day gives a = cube root of 7.537e13,
    // about 42,240 km.
    const double a = std::pow(period * period * 75369793000000.0, 0.3333333333333333);
    p.semi_major_axis = a;
    const double e = rec.eccentricity;
    p.one_minus_e2 = 1.0 - e * e;
    p.sqrt_one_minus_e2 = std::sqrt(p.one_minus_e2);

    const double incl = rec.inclination * DegToRad;
    const double si = std::sin(incl);
    const double ci = std::cos(incl);
    const double station_lat = m.station.latitude * DegToRad;
    double relative_motion = std::fabs(1.0 - std::sqrt(std::fabs(std::cos(station_lat) * ci)) * period);
    if (relative_motion < MinRelativeMotion) relative_motion = MinRelativeMotion;
    p.search_step_scale = 1.0 / (relative_motion * a * n * 360.0);

    p.mean_motion_rad_s = n * 7.27220522e-05;
    p.epoch_phase = rec.meanAnomaly * 0.002777777777777778;
    // Drift in degrees per day; below, the node moves by -j2_rate cos i per day and the perigee by
    // (2.5 cos² i - 0.5) j2_rate per day.
    p.j2_rate = std::pow(EarthRadius / a, 3.5) / (p.one_minus_e2 * p.one_minus_e2) * 9.95;

    const double raan = reduce_degrees(rec.raan - p.j2_rate * ci * dt);
    p.current_raan = raan;
    const double argp = reduce_degrees((2.5 * (ci * ci) - 0.5) * p.j2_rate * dt + rec.argPerigee);
    p.current_arg_perigee = argp;

    const double so = std::sin(raan * DegToRad);
    const double co = std::cos(raan * DegToRad);
    const double sw = std::sin(argp * DegToRad);
    const double cw = std::cos(argp * DegToRad);
    p.p_vector = {cw * co - sw * ci * so, cw * so + sw * ci * co, sw * si};
    p.q_vector = {-(cw * ci * so + sw * co), cw * ci * co - sw * so, cw * si};
    m.engine->prepare(m, rec);
    // Other stabilisation types return here, leaving w_vector and attitude_inertial as they were.
    if (rec.stabType != 0) return;

    p.w_vector = {si * so, -si * co, ci};
    const Vec3& att = m.attitude;
    p.attitude_inertial = {att.x * p.p_vector.x + att.y * p.q_vector.x + att.z * p.w_vector.x,
                           att.x * p.p_vector.y + att.y * p.q_vector.y + att.z * p.w_vector.y,
                           att.x * p.p_vector.z + att.y * p.q_vector.z + att.z * p.w_vector.z};
}

void set_attitude_vector(Model& m, const data::SatRecord& rec) {
    if (rec.stabType != 0) return;
    const double lon = rec.bahnLong * DegToRad + Pi;
    const double lat = rec.bahnLat * DegToRad;
    m.attitude = {std::cos(lon) * std::cos(lat), std::sin(lon) * std::cos(lat), -std::sin(lat)};
}

bool is_decayed(const Model& m) {
    // The engine's own decay test comes first; otherwise the prepared mean motion is compared with
    // DecayedMeanMotion.
    if (sgp4_decayed(m)) return true;
    return m.elements.mean_motion > DecayedMeanMotion;
}

}  // namespace orbit
