// Records and set-ups shared by the orbit tests.
#pragma once

#include <cmath>
#include <cstring>
#include <numbers>

#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "data/records.h"

namespace orbit_test {

struct Elements {
    double epoch = 2458139.20748358;  // 20 JAN 2018 16:58:46 UTC
    double inclination = 97.6694;
    double raan = 63.0532;
    double eccentricity = 0.0008022;
    double arg_perigee = 197.3881;
    double mean_anomaly = 162.7059;
    double mean_motion = 14.82974769;
    double drag = 0.00000070;
    short stab_type = 1;
};

inline data::SatRecord make_record(const Elements& e) {
    data::SatRecord r{};
    data::set_field(r.name, "TEST");
    r.epoch = e.epoch;
    r.inclination = e.inclination;
    r.raan = e.raan;
    r.eccentricity = e.eccentricity;
    r.argPerigee = e.arg_perigee;
    r.meanAnomaly = e.mean_anomaly;
    r.meanMotion = e.mean_motion;
    r.drag = e.drag;
    r.stabType = e.stab_type;
    return r;
}

// The model's observer without touching the clock: the geometry set_observer
// gives, with the sidereal reference of the given year.
inline void use_observer(orbit::Model& m, double latitude, double west_longitude, double height, double year) {
    orbit::set_observer(m, latitude, west_longitude, height, year);
}

// Local east, north and up unit vectors (earth-fixed) of a geodetic site.
struct LocalFrame {
    orbit::Vec3 east, north, up;
};
inline LocalFrame local_frame(double latitude, double west_longitude) {
    const double phi = latitude * std::numbers::pi / 180.0;
    const double lam = -west_longitude * std::numbers::pi / 180.0;  // east-positive
    return {{-std::sin(lam), std::cos(lam), 0.0},
            {-std::sin(phi) * std::cos(lam), -std::sin(phi) * std::sin(lam), std::cos(phi)},
            {std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)}};
}

inline double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// A model of a site (its home station and its observer) on an engine.
inline orbit::Model model_at(double latitude, double west_longitude, double height, orbit::EngineChoice engine = {}) {
    orbit::Model m(orbit::Station{latitude, west_longitude}, engine);
    orbit::set_observer(m, latitude, west_longitude, height, 2018.0);
    return m;
}

// The model at t as a caller leaves it before a search: elements prepared
// there, a full propagation without step.
inline void place(orbit::Model& m, const data::SatRecord& rec, double t) {
    m.time = t;
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
}

}  // namespace orbit_test
