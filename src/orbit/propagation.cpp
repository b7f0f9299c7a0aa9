/*
 * Solves Kepler's equation and moves the satellite on the classic engine. propagate sends modes
 * Full and Fast to the model's engine and, for any other mode, only recomputes the look angles
 * from the state already held. propagate_classic first advances m.time by m.step. It then takes
 * the orbit count and mean anomaly from mean motion and drag, solves for E, and builds the
 * in-plane position and velocity. These are turned by the P and Q vectors into inertial axes, then
 * by the sidereal angle into earth-fixed ones, before the range vector and, in Full mode, the look
 * angles.
 */
#include "orbit/propagation.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/look_angles.h"
#include "orbit/sidereal.h"

namespace orbit {

using namespace constants;

KeplerSolution solve_kepler(double mean_anomaly, double e) {
    double ea = std::atan2(std::sin(mean_anomaly), std::cos(mean_anomaly) - e);
    if (ea < 0) ea = ea + TwoPi;
    KeplerSolution k{};
    for (;;) {
        k.cos_e = std::cos(ea);
        k.sin_e = std::sin(ea);
        const double f = ea - e * k.sin_e - mean_anomaly;
        k.d = 1.0 - e * k.cos_e;
        // Clamping keeps Newton from overshooting where 1 - e cos E is small: with e = 0.9 near
        // perigee d is about 0.1, so a residual of 0.2 would ask for a 2 rad jump.
        double step = f / k.d;
        if (step > 0.5) step = 0.5;
        if (step < -0.5) step = -0.5;
        ea = ea - step;
        ++k.iterations;
        // The test is on the residual before this pass's correction, so the returned E carries one
        // more correction than cos_e, sin_e and d describe.
        if (std::fabs(f) <= KeplerTolerance) break;
        if (k.iterations >= KeplerIterationCap) {
            k.capped = true;
            break;
        }
    }
    k.eccentric_anomaly = ea;
    return k;
}

void propagate(Model& m, int mode, const data::SatRecord& rec) {
    if (mode != Full && mode != Fast) {
        topocentric_look_angles(m);
        return;
    }
    m.engine->propagate(m, mode, rec);
}

void propagate_classic(Model& m, int mode, const data::SatRecord& rec) {
    const PreparedElementsRecord& p = m.elements;
    SatStateRecord& st = m.state;

    m.time = m.time + m.step;
    st.previous_orbit_count = st.orbit_count;
    const double dt = m.time - rec.epoch;
    // Revolutions since epoch, quadratic in time: meanMotion 15, drag 0, phase 0.25, dt 0.1 day
    // gives 1.75, whole_orbits 1, mean anomaly 0.75 of 2 pi.
    st.orbit_count = (rec.drag * dt + rec.meanMotion) * dt + p.epoch_phase;
    st.whole_orbits = std::floor(st.orbit_count);
    const double mean_anomaly = (st.orbit_count - st.whole_orbits) * TwoPi;
    st.mean_anomaly = mean_anomaly;

    const double e = rec.eccentricity;
    const KeplerSolution k = solve_kepler(mean_anomaly, e);
    st.eccentric_anomaly = k.eccentric_anomaly;
    st.kepler_iterations = k.iterations;
    st.kepler_capped = k.capped ? 1 : 0;

    const double a = p.semi_major_axis;
    const double x = (k.cos_e - e) * a;
    const double y = p.sqrt_one_minus_e2 * a * k.sin_e;
    st.radius = a * k.d;
    const double v = p.mean_motion_rad_s * a;
    const double vx = -(v / k.d) * k.sin_e;
    const double vy = (v / k.d) * p.sqrt_one_minus_e2 * k.cos_e;

    const Vec3& pv = p.p_vector;
    const Vec3& qv = p.q_vector;
    const double xi = qv.x * y + pv.x * x;
    const double yi = qv.y * y + pv.y * x;
    const double zi = qv.z * y + pv.z * x;
    st.velocity = {qv.x * vy + pv.x * vx, qv.y * vy + pv.y * vx, qv.z * vy + pv.z * vx};

    const double theta = sidereal_angle_at(m.time, m.year_start, m.year_start_angle);
    st.sidereal_angle = theta;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    st.cos_sidereal = c;
    st.sin_sidereal = s;

    // Inertial to earth-fixed by the sidereal angle: x' = c x + s y, y' = c y - s x.
    st.position = {yi * s + c * xi, c * yi - s * xi, zi};

    const double xs = m.observer.location[0];
    const double ys = m.observer.location[1];
    // The observer's inertial velocity from the earth's rotation, which the range rate works from.
    st.observer_velocity = {-(ys * c + xs * s) * EarthRotationRate, (xs * c - ys * s) * EarthRotationRate};

    if (rec.stabType == 0) {
        const Vec3& ai = p.attitude_inertial;
        st.attitude_fixed = {ai.y * s + ai.x * c, c * ai.y - s * ai.x};
    }

    topocentric_range_vector(m);
    if (mode == Full) topocentric_look_angles(m);
}

}  // namespace orbit
