#include "orbit/sgp4_model.h"

#include <cmath>
#include <limits>

#include "data/catalog_number.h"
#include "orbit/constants.h"
#include "orbit/look_angles.h"
#include "orbit/teme.h"

namespace orbit {

namespace {

constexpr double MinutesPerDay = 1440.0;

bool same_elements(const sgp4::MeanElements& a, const sgp4::MeanElements& b) {
    return a.epoch == b.epoch && a.bstar == b.bstar && a.inclination == b.inclination && a.raan == b.raan &&
           a.eccentricity == b.eccentricity && a.arg_perigee == b.arg_perigee && a.mean_anomaly == b.mean_anomaly &&
           a.mean_motion == b.mean_motion;
}

// Far beyond any orbit a mean-element set describes (the moon is at about
// 384,000 km): only secular drag terms run away with an absurd B* get there,
// and such positions mean nothing to a search or a screen.
constexpr double FarthestRadiusKm = 1.0e7;

// SGP4's drag shrinks the mean semi-major axis by the square of a
// polynomial in time that falls from 1. Where it reaches 0 the orbit has
// shrunk to a point; past it the square grows again and the engine gives
// the positions of an orbit reborn, which jump about (a B* in the tens does
// this within a day). The set has decayed by then.
bool drag_spent(const sgp4::Satellite& s, double minutes) {
    double tempa = 1.0 - s.cc1 * minutes;
    if (!s.simple) {
        const double t2 = minutes * minutes;
        tempa -= s.d2 * t2 + s.d3 * t2 * minutes + s.d4 * t2 * t2;
    }
    return !(tempa > 0.0);
}

// The engine at julian_day. prepare_elements and the propagation that
// nearly always follows it ask for the same instant: that is computed once.
int propagate_at(Sgp4Slot& slot, double julian_day) {
    if (slot.init_status != sgp4::Ok) return slot.init_status;
    if (julian_day == slot.propagated_at) return slot.status;
    slot.propagated_at = julian_day;
    const double minutes = (julian_day - slot.elements.epoch) * MinutesPerDay;
    if (drag_spent(slot.satellite, minutes)) return sgp4::Decayed;
    sgp4::TemeState s;
    int status = sgp4::propagate(slot.satellite, minutes, s);
    const double radius_squared = s.r[0] * s.r[0] + s.r[1] * s.r[1] + s.r[2] * s.r[2];
    if (status == sgp4::Ok && !(radius_squared < FarthestRadiusKm * FarthestRadiusKm)) status = sgp4::InputFault;
    if (status == sgp4::Ok || status == sgp4::Decayed) slot.teme = s;
    // Drag takes the mean eccentricity below the model's floor before the
    // orbit's size reaches 0, and the model reports that as an eccentricity
    // fault; after the epoch with a positive B* it is the set's decay.
    if (status == sgp4::MeanEccentricityFault && minutes > 0.0 && slot.elements.bstar > 0.0) return sgp4::Decayed;
    return status;
}

}  // namespace

void prepare_sgp4(Model& m, const data::SatRecord& rec) {
    Sgp4Slot& slot = m.sgp4;
    sgp4::MeanElements el{};
    el.epoch = rec.epoch;
    companion_bstar(m.companion, rec, el.bstar);
    el.inclination = rec.inclination;
    el.raan = rec.raan;
    el.eccentricity = rec.eccentricity;
    el.arg_perigee = rec.argPerigee;
    el.mean_anomaly = rec.meanAnomaly;
    el.mean_motion = rec.meanMotion;
    if (!slot.ready || !same_elements(el, slot.elements)) {
        slot.elements = el;
        slot.init_status = sgp4::init(el, slot.satellite);
        slot.propagated_at = std::numeric_limits<double>::quiet_NaN();
        // A fault keeps the last position, which must be this set's: a
        // model shared by several satellites would otherwise show the one
        // before at the place of a set the engine cannot compute.
        slot.teme = {};
        slot.ready = true;
    }
    slot.status = propagate_at(slot, m.time);
}

void propagate_sgp4(Model& m, int mode, const data::SatRecord& rec) {
    using namespace constants;
    SatStateRecord& st = m.state;
    m.time = m.time + m.step;
    // Orbit count and phase of the mean elements, as the classic engine
    // counts them (orbit numbers and transponder schedules go by these).
    st.previous_orbit_count = st.orbit_count;
    const double dt = m.time - rec.epoch;
    st.orbit_count = (rec.drag * dt + rec.meanMotion) * dt + m.elements.epoch_phase;
    st.whole_orbits = std::floor(st.orbit_count);
    st.mean_anomaly = (st.orbit_count - st.whole_orbits) * TwoPi;
    // No eccentric anomaly of the mean elements: what the classic state
    // takes from it (the angle to the sun) comes from the engine's position.

    Sgp4Slot& slot = m.sgp4;
    slot.status = propagate_at(slot, m.time);
    const double theta = teme::greenwich_mean_sidereal_angle(m.time);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    st.sidereal_angle = theta;
    st.cos_sidereal = c;
    st.sin_sidereal = s;
    double fixed[3];
    teme::to_earth_fixed(slot.teme.r, c, s, fixed);
    st.position = {fixed[0], fixed[1], fixed[2]};
    st.radius = std::sqrt(fixed[0] * fixed[0] + fixed[1] * fixed[1] + fixed[2] * fixed[2]);
    st.velocity = {slot.teme.v[0], slot.teme.v[1], slot.teme.v[2]};

    const double xs = m.observer.location[0];
    const double ys = m.observer.location[1];
    st.observer_velocity = {-(ys * c + xs * s) * EarthRotationRate, (xs * c - ys * s) * EarthRotationRate};
    if (rec.stabType == 0) {
        const Vec3& ai = m.elements.attitude_inertial;
        st.attitude_fixed = {ai.y * s + ai.x * c, c * ai.y - s * ai.x};
    }
    topocentric_range_vector(m);
    if (mode == Full) topocentric_look_angles(m);
}

bool sgp4_decayed(const Model& m) { return m.sgp4.ready && m.sgp4.status == sgp4::Decayed; }

double sgp4_sun_satellite_cosine(const Model& m, const data::SatRecord&, const Vec3& sv, double dist) {
    // The engine's own position (TEME, inertial like the sun vector); a
    // set the engine has no position for makes no angle with the sun.
    const double* r = m.sgp4.teme.r;
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    return len > 0.0 ? (sv.x * r[0] + sv.y * r[1] + sv.z * r[2]) / (dist * len) : 0.0;
}

bool companion_bstar(const std::vector<data::OmmRecord>* companion, const data::SatRecord& rec, double& bstar) {
    bstar = 0.0;
    if (companion == nullptr) return false;
    const std::int64_t number = data::catalog_number(rec);
    if (number <= 0) return false;
    const data::OmmRecord* r = data::find_companion_record(*companion, number, rec.epoch);
    if (r == nullptr || !std::isfinite(r->bstar)) return false;
    bstar = r->bstar;
    return true;
}

}  // namespace orbit
